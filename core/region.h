#pragma once
// Region codes of skins and the time locale they select. Only LC_TIME is ever
// set from a skin; numbers in files always use a point.

#include <wx/string.h>

#include <string>

namespace kivo {

// "chs" zh_CN.UTF-8, "cht" zh_TW.UTF-8, "ja" ja_JP.UTF-8, "us" en_US.UTF-8,
// "eng" en_GB.UTF-8; any other code is a locale name as it stands.
std::string LocaleForRegion(const wxString& code);

// Sets LC_TIME for the code and selects the names time texts use (see
// time_names.h); an empty code selects the user's default time locale. A code
// that neither the C library nor ICU knows leaves both as they were. Returns
// whether the locale was set.
bool ApplyTimeLocale(const wxString& code);

// Makes LC_CTYPE a UTF-8 locale (the environment's when it is UTF-8, C.UTF-8
// otherwise): narrow texts (strftime output, file names) are UTF-8 here.
void EnsureUtf8CharacterType();

}  // namespace kivo
