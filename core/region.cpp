#include "core/region.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

namespace kivo {

std::string LocaleForRegion(const wxString& code) {
  static const struct {
    const char* code;
    const char* locale;
  } kMap[] = {{"chs", "zh_CN.UTF-8"}, {"cht", "zh_TW.UTF-8"}, {"ja", "ja_JP.UTF-8"},
              {"us", "en_US.UTF-8"}, {"eng", "en_GB.UTF-8"}};
  const std::string text(code.utf8_str());
  for (const auto& m : kMap)
    if (text == m.code) return m.locale;
  return text;
}

bool ApplyTimeLocale(const wxString& code) {
  return std::setlocale(LC_TIME, LocaleForRegion(code).c_str()) != nullptr;
}

void EnsureUtf8CharacterType() {
  if (std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

}  // namespace kivo
