#include "ui/user_locale.h"

#include "core/region.h"

#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>

namespace kivo {

void UseUserLocale() {
  // The date picker formats with the toolkit's current locale, which only
  // this call makes the user's; it sets every category, so the numeric one
  // goes straight back to C, before anything has formatted a number.
  wxUILocale::UseDefault();
  std::setlocale(LC_NUMERIC, "C");
  EnsureUtf8CharacterType();

  auto* translations = new wxTranslations;
  wxTranslations::Set(translations);
  translations->SetLanguage(wxLANGUAGE_DEFAULT);
  translations->AddStdCatalog();
}

}  // namespace kivo
