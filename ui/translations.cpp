/*
 * Picks one catalog language from the environment and loads its .mo file into wxWidgets, where
 * KivoTr looks texts up. InitTranslations supplies the real environment and file checks to
 * ChooseUiLanguage, which touches neither itself. UseUserLocale installs a fresh wxTranslations,
 * so it has to run before InitTranslations or the catalog added here is lost.
 */
#include "ui/translations.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <cstdlib>
#include <vector>

namespace kivo {

namespace {

constexpr char kDomain[] = "kivo";

// Empty parts are kept: "de::fr" gives "de", "" and "fr", and an empty text gives one empty part,
// so callers must skip them.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool IsSourceLanguage(const std::string& lang) {
  return lang == "zh" || lang == "zh_CN" || lang == "zh_SG";
}

// Traditional Chinese is written the same in Hong Kong and Macao.
std::string CatalogFor(const std::string& lang) {
  return lang == "zh_HK" || lang == "zh_MO" ? std::string("zh_TW") : lang;
}

std::vector<wxString> LocaleFolders() {
  const wxString exeDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
  return {exeDir + "/../share/locale", exeDir + "/../../share/locale"};
}

}  // namespace

std::string ChooseUiLanguage(const std::function<std::string(const char*)>& getenv,
                             const std::function<bool(const std::string&)>& hasCatalog) {
  std::string locale;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = getenv(var); !locale.empty()) break;
  // Cuts encoding and modifier, so "C.UTF-8" counts as C and ends the search before LANGUAGE is
  // read.
  const std::string bareLocale = locale.substr(0, locale.find_first_of(".@"));
  if (bareLocale.empty() || bareLocale == "C" || bareLocale == "POSIX") return std::string();
  const std::string language = getenv("LANGUAGE");
  for (const std::string& entry : Split(language.empty() ? locale : language, ':')) {
    const std::string full = entry.substr(0, entry.find_first_of(".@"));
    if (full.empty() || full == "C" || full == "POSIX") continue;
    // "de_AT" is tried as "de_AT", then "de". Without a zh_TW catalog, "zh_HK" falls back to "zh"
    // and so to the source texts, and later entries are not reached.
    for (const std::string& lang : {full, full.substr(0, full.find('_'))}) {
      if (IsSourceLanguage(lang)) return std::string();
      if (hasCatalog(CatalogFor(lang))) return CatalogFor(lang);
    }
  }
  return std::string();
}

std::string InitTranslations() {
  const std::vector<wxString> folders = LocaleFolders();
  const auto hasCatalog = [&](const std::string& lang) {
    for (const wxString& folder : folders)
      if (wxFileExists(folder + "/" + wxString::FromUTF8(lang) + "/LC_MESSAGES/" + kDomain + ".mo"))
        return true;
    return false;
  };
  const std::string lang = ChooseUiLanguage(
      [](const char* var) {
        const char* value = std::getenv(var);
        // A std::string can't be built from the null that getenv returns for an unset variable.
        return std::string(value ? value : "");
      },
      hasCatalog);
  if (lang.empty()) return lang;
  for (const wxString& folder : folders) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
  wxTranslations* translations = wxTranslations::Get();
  // An existing object is reused to keep the toolkit catalogs already loaded in it; Set takes
  // ownership of a new one.
  if (!translations) {
    translations = new wxTranslations;
    wxTranslations::Set(translations);
  }
  translations->SetLanguage(wxString::FromUTF8(lang));
  // Without this argument wxWidgets assumes the source texts are US English.
  translations->AddCatalog(kDomain, wxLANGUAGE_CHINESE_SIMPLIFIED);
  return lang;
}

}  // namespace kivo

wxString KivoTr(const char* text) {
  // Looked up in every loaded catalog: ours and the toolkit's.
  return wxGetTranslation(wxString::FromUTF8(text));
}
