#include "core/region.h"

#include "core/time_names.h"

#include <langinfo.h>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace kivo {

std::string LocaleForRegion(const wxString& code) {
  static const struct {
    const char* code;
    const char* locale;
  } kMap[] = {{"chs", "zh_CN.UTF-8"},
              {"cht", "zh_TW.UTF-8"},
              {"ja", "ja_JP.UTF-8"},
              {"us", "en_US.UTF-8"},
              {"eng", "en_GB.UTF-8"}};
  const std::string text(code.utf8_str());
  for (const auto& m : kMap)
    if (text == m.code) return m.locale;
  return text;
}

namespace {

// The user's default time locale, as setlocale(LC_TIME, "") picks it.
std::string EnvironmentTimeLocale() {
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
    if (const char* value = std::getenv(var); value && *value) return value;
  return "C";
}

}  // namespace

bool ApplyTimeLocale(const wxString& code) {
  const std::string locale = code.empty() ? EnvironmentTimeLocale() : LocaleForRegion(code);
  const bool inLibc = std::setlocale(LC_TIME, code.empty() ? "" : locale.c_str()) != nullptr;
  // The region codes' languages always come from ICU, so that the clock face
  // does not depend on generated locales; any other locale the C library has
  // keeps its own forms.
  if (inLibc && !HasGlibcForms(locale)) {
    SetCurrentTimeNames(nullptr);
    return true;
  }
  std::shared_ptr<const TimeNames> names = TimeNamesForLocale(locale);
  if (!names) {
    if (inLibc) SetCurrentTimeNames(nullptr);
    return inLibc;
  }
  SetCurrentTimeNames(std::move(names));
  return true;
}

void EnsureUtf8CharacterType() {
  if (std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

}  // namespace kivo
