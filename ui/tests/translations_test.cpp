// Choosing the catalog from the user's settings, and loading the built
// catalogs as the programs do at start.

#include "ui/translations.h"

#include "core/remind/reminder_form.h"
#include "core/theme_import.h"
#include "core/tip_text.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Runs the choice on a map in place of the real environment and with three fixed catalogs, so the
// result depends neither on the machine's settings nor on installed files.
std::string Choose(const std::map<std::string, std::string>& env) {
  return kivo::ChooseUiLanguage(
      [&](const char* var) {
        const auto it = env.find(var);
        // A variable missing from the map reads as empty text, the same as one set to nothing.
        return it == env.end() ? std::string() : it->second;
      },
      [](const std::string& lang) { return lang == "en" || lang == "ja" || lang == "zh_TW"; });
}

// Sets the variables for one scope, restoring them after.
class Environment {
 public:
  // Each of the four variables is either set or removed, so the surrounding shell cannot leak into
  // a case: with only LANG given, an LC_ALL from outside would otherwise win.
  explicit Environment(const std::map<std::string, std::string>& values) {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      // The old value is copied into a string because the pointer from getenv may not survive the
      // setenv below.
      if (const char* old = std::getenv(var)) m_saved[var] = old;
      const auto it = values.find(var);
      it == values.end() ? unsetenv(var) : setenv(var, it->second.c_str(), 1);
    }
  }
  ~Environment() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      // A variable that was not saved did not exist before, so it is removed again instead of
      // being left empty.
      const auto it = m_saved.find(var);
      it == m_saved.end() ? unsetenv(var) : setenv(var, it->second.c_str(), 1);
    }
  }

 private:
  std::map<std::string, std::string> m_saved;
};

}  // namespace

// The cases fix the order of precedence: LC_ALL and LC_MESSAGES beat LANG, and LANGUAGE beats LANG
// unless the locale is C. LANGUAGE is a list tried from the left: "de:ja:en" passes over de, which
// has no catalog, and gives ja, while "zh_CN:ja" stops at zh_CN with the empty result.
TEST(Translations, ChoosesTheCatalogAsGettextDoes) {
  const struct {
    std::map<std::string, std::string> env;
    const char* lang;
  } cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh_TW"},
      {{{"LANG", "zh_HK.UTF-8"}}, "zh_TW"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "zh_CN.UTF-8"}}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, ""},
      {{}, ""},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ja"}}, ""},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de:ja:en"}}, "ja"},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "zh_CN:ja"}}, ""},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "POSIX"}}, ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& [var, value] : c.env) trace += var + "=" + value + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(Choose(c.env), c.lang);
  }
}

TEST(Translations, LoadsTheBuiltCatalogsAndLeavesNumbersAlone) {
  // Keeps the toolkit initialised until the test ends; without it the test stops at the assertion.
  wxInitializer wx;
  ASSERT_TRUE(wx.IsOk());
  const struct {
    const char* lang;
    const char* name;
  } cases[] = {
      {"ja_JP.UTF-8", "Kivoカレンダー時計"},
      {"zh_TW.UTF-8", "Kivo日曆時鐘"},
      {"en_US.UTF-8", "Kivo Desktop Clock"},
      {"zh_CN.UTF-8", "Kivo日历时钟"},
      {"C", "Kivo日历时钟"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // Drops the catalog of the previous case, so that a locale without one cannot pass or fail on
    // leftovers.
    wxTranslations::Set(nullptr);
    // Has to come before InitTranslations, which is to find this case's language; the old values
    // return at the end of each pass.
    Environment env(std::map<std::string, std::string>{{"LANG", c.lang}});
    kivo::InitTranslations();
    // For zh_CN and C the expected name is the looked-up text itself, unchanged.
    EXPECT_EQ(KivoTr("Kivo日历时钟"), wxString::FromUTF8(c.name));
    // Numbers must keep the decimal point in whatever language is chosen: under a locale with a
    // decimal comma the snprintf below would print 0,5.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 0.5);
    EXPECT_STREQ(number, "0.5");
  }
  // Leaves no catalog behind for the tests that follow, while the toolkit is still initialised.
  wxTranslations::Set(nullptr);
}

// Texts the models build are looked up when shown, after the catalog has
// loaded; a weekday's one-character name finds its own translation, not that
// of the same character as the editor's label for a day of the month.
TEST(Translations, TextsOfTheModelsFollowTheCatalogLoadedAtStart) {
  wxInitializer wx;
  ASSERT_TRUE(wx.IsOk());
  const struct {
    const char* lang;
    const char* weekly;  // Sunday, Monday and Wednesday
    const char* sampleStart;
    const char* pngOnly;
  } cases[] = {
      {"ja_JP.UTF-8", "毎週日・月・水", "1. これは",
       "申し訳ありません。画像は今のところPNG形式のみに対応しています。"},
      {"zh_TW.UTF-8", "每星期日、一、三", "1、這只是", "抱歉，暫時只支援PNG格式的圖片。"},
      {"en_US.UTF-8", "Weekly: Su, Mo, We", "1. This is", "Sorry, only PNG pictures are supported for now."},
      {"zh_CN.UTF-8", "每星期日、一、三", "1、这只是", "抱歉，暂时只支持PNG格式的图片。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    wxTranslations::Set(nullptr);
    Environment env(std::map<std::string, std::string>{{"LANG", c.lang}});
    kivo::InitTranslations();
    // The arguments are the same in every pass and only the catalog differs, so a text kept from
    // an earlier lookup would fail in the next case.
    EXPECT_EQ(kivo::WeekdayText(1011), wxString::FromUTF8(c.weekly));
    EXPECT_TRUE(kivo::TipSampleText().StartsWith(wxString::FromUTF8(c.sampleStart))) << kivo::TipSampleText();
    EXPECT_EQ(kivo::kPictureImport.wrongEnding(), wxString::FromUTF8(c.pngOnly));
  }
  wxTranslations::Set(nullptr);
}
