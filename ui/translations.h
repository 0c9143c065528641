#pragma once
// The programs' texts in the user's language: our gettext catalog "kivo",
// whose source texts are the Simplified Chinese ones shown without a catalog.

#include <wx/string.h>

#include <functional>
#include <string>

namespace kivo {

// The catalog language for the user's settings, as gettext picks it: none
// ("") when LC_ALL / LC_MESSAGES / LANG select C or POSIX; otherwise the first
// entry of LANGUAGE (a colon-separated list), or else that locale, that has a
// catalog, tried as language_TERRITORY and then as language alone. Simplified
// Chinese is the source language: reaching it ends the search with none.
// getenv gives an environment variable's value ("" when unset).
std::string ChooseUiLanguage(const std::function<std::string(const char*)>& getenv,
                             const std::function<bool(const std::string&)>& hasCatalog);

// Loads the catalog for the user's language from the folders beside the
// program ("../share/locale" in the build tree, "../../share/locale" when
// installed under lib/kivo) into the toolkit's translations, which it creates
// when nobody has. Sets no C locale category: LC_NUMERIC stays "C", so numbers
// in files keep their point. Returns the language chosen ("" for the source
// texts).
std::string InitTranslations();

}  // namespace kivo

// The shown text for a UTF-8 source text (the way to mark a text for the
// catalog: xgettext --keyword=KivoTr). Decoded whatever LC_CTYPE is.
wxString KivoTr(const char* text);
