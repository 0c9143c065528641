/*
 * Exercises the options dialog's model without a window. A test writes KivoConfig.ini into a
 * temporary working folder, builds a RecordingHost from it, opens a model on that host and then
 * acts as a user would. Results are checked in three places: the view returned by Open, the host's
 * settings, theme and ordered call log, and the files on disk. The settings file has to exist
 * before the host is made, and the call log is cleared before a step whose calls are to be
 * compared exactly. Relative names such as "NTP.dat" and "Skin" resolve inside the temporary
 * folder.
 */
#include "core/options_model.h"

#include "core/tests/ini_entries.h"
#include "core/tests/recording_host.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// A literal's bytes, zero bytes included.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // The explicit length keeps embedded zero bytes, where building from the pointer alone would
  // stop at the first one. N counts the terminator, so N - 1 leaves it out.
  return std::string(text, N - 1);
}

// Member order matters: cwd is initialised from work.path(), so work must be declared first.
// Destruction runs in reverse, so the host goes before the folder it was made in.
class OptionsModelTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWorkingFolder(work.path()); }

  // A host (and so a settings object) made from this settings file.
  RecordingHost& Host(const std::string& ini) {
    // An empty string writes nothing, so a settings file left by an earlier call in the same test
    // stays in effect.
    if (!ini.empty()) WriteFile(work / "KivoConfig.ini", ini);
    // Replaces the previous host, so a reference returned by an earlier call, and a model built on
    // it, must not be used after this.
    host = std::make_unique<RecordingHost>();
    // Whatever the host logged while being built is dropped, so tests see only calls made from
    // here on.
    host->calls.clear();
    return *host;
  }

  TempDir work;
  ScopedCwd cwd{work.path()};
  std::unique_ptr<RecordingHost> host;
};

}  // namespace

TEST_F(OptionsModelTest, OpeningShowsTheSettingsAndTurnsAnExactZoomOfOneOff) {
  const struct {
    const char* zoom;  // as in the file; nullptr: no key
    bool enabled;
    // The percentage has to be rounded, not cut off: in double arithmetic 1.15 * 100 comes out
    // just below 115 and 0.57 * 100 just below 57, so truncation would show 114 and 56.
    int slider;
    bool redraw;
  } rows[] = {
      {nullptr, false, 100, true},
      {"1", false, 100, true},
      {"1.0", false, 100, true},
      {"1.5", true, 150, false},
      {"0.5", true, 50, false},
      {"2", true, 200, false},
      // Saved by this dialog from slider 115 and 57: the slider shows them back.
      {"1.15", true, 115, false},
      {"0.57", true, 57, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zoom ? row.zoom : "(none)");
    std::string ini = "[界面]\n不透明度=120\n";
    if (row.zoom) ini += std::string("缩放大小=") + row.zoom + "\n";
    RecordingHost& h = Host(ini + "[选项]\n显示时钟=1\n整点报时=0\n有影无形=1\nNTP=127.0.0.1\n");
    // Autorun is not in the settings file; setting it on the host before Open shows that the view
    // takes it from there.
    h.autorun = true;
    kivo::OptionsModel model(h);
    const kivo::OptionsView v = model.Open();
    EXPECT_EQ(v.zoomEnabled, row.enabled);
    EXPECT_EQ(model.ZoomEnabled(), row.enabled);
    EXPECT_EQ(v.zoomPercent, row.slider);
    // The whole log is compared, so opening may draw once when zoom ends up off and must otherwise
    // leave the clock alone.
    EXPECT_EQ(h.calls, row.redraw ? Calls{"Render"} : Calls{});
    if (!row.enabled) {
      EXPECT_EQ(h.config.m_zoom, 1.0);
    }
    EXPECT_EQ(v.opacity, 120);
    EXPECT_TRUE(v.showClock);
    EXPECT_FALSE(v.chime);
    EXPECT_TRUE(v.clickThrough);
    EXPECT_TRUE(v.autorun);
    EXPECT_EQ(v.ntpServer, "127.0.0.1");
  }
}

TEST_F(OptionsModelTest, ThemeListHoldsVisibleFoldersWithAClockSkin) {
  // This folder has a proper clock skin, so only the leading dot can keep it out of the list.
  fs::create_directories(work / "Skin/.Hidden");
  fs::copy_file(work / "Skin/Default/ClockSkin.xml", work / "Skin/.Hidden/ClockSkin.xml");
  // A folder with only a tip skin is no theme.
  fs::create_directories(work / "Skin/NoSkin");
  fs::copy_file(work / "Skin/Default/TipSkin.xml", work / "Skin/NoSkin/TipSkin.xml");
  fs::create_directories(work / "Skin/纸 张");
  fs::copy_file(work / "Skin/Paper/ClockSkin.xml", work / "Skin/纸 张/ClockSkin.xml");
  WriteFile(work / "Skin/ClockSkin.xml", "not a folder");
  // Here the name ClockSkin.xml exists but is itself a folder, so a mere existence check would
  // wrongly list its parent.
  fs::create_directories(work / "Skin/FolderNamedLikeTheFile/ClockSkin.xml");

  // The file system's own listing order.
  std::vector<wxString> expected;
  for (const auto& e : fs::directory_iterator(work / "Skin")) {
    const std::string name = e.path().filename().string();
    if (name == "Default" || name == "Paper" || name == "Lunar" || name == "纸 张")
      expected.push_back(wxString::FromUTF8(name));
  }
  // The comparison includes order, so a list sorted by name would fail wherever the file system
  // lists differently.
  EXPECT_EQ(kivo::ListThemes(wxString::FromUTF8(work / "Skin")), expected);

  RecordingHost& h = Host("[界面]\n主题=纸 张\n");
  const kivo::OptionsView v = kivo::OptionsModel(h).Open();
  EXPECT_EQ(v.themes, expected);
  // Must stop the test on failure, because the next line uses the index and -1 would read outside
  // the vector.
  ASSERT_GE(v.themeIndex, 0);
  EXPECT_EQ(v.themes[v.themeIndex], wxString::FromUTF8("纸 张"));

  // A saved theme without a folder selects nothing; without "Skin" the list is empty.
  EXPECT_EQ(kivo::OptionsModel(Host("[界面]\n主题=Gone\n")).Open().themeIndex, -1);
  fs::remove_all(work / "Skin");
  const kivo::OptionsView none = kivo::OptionsModel(Host("")).Open();
  EXPECT_TRUE(none.themes.empty());
  EXPECT_EQ(none.themeIndex, -1);
}

// LF, CR LF and a lone CR each end a line, and a byte order mark selects the encoding without
// becoming part of the first name. In the UTF-16LE row the text is "a", an empty line, then " b ":
// the empty line goes, the spaces around b stay.
TEST_F(OptionsModelTest, ServerListTakesEveryNonEmptyLineAsItStands) {
  const std::vector<wxString> abc = {"a.example", wxS("时间.example"), "c.example"};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<wxString> lines;
  } rows[] = {
      {"LF with blank lines", "\na.example\n\n\n时间.example\nc.example\n\n", abc},
      {"CR LF", "a.example\r\n\r\n时间.example\r\nc.example", abc},
      {"CR alone", "a.example\r\r时间.example\rc.example\r", abc},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "a.example\n\n时间.example\nc.example\n",
       abc},
      {"UTF-16LE mark",
       Bytes("\xFF\xFE"
             "a\0\n\0\n\0 \0b\0 \0\r\0\n\0"),
       {"a", " b "}},
      {"UTF-16BE mark", Bytes("\xFE\xFF\0x\0\r\0y"), {"x", "y"}},
      {"duplicates stay", "a\na\n", {"a", "a"}},
      {"empty", "", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(work / "NTP.dat", row.bytes);
    EXPECT_EQ(kivo::ReadServerList("NTP.dat"), row.lines);
  }
  // A missing file gives an empty list, just as an empty file does.
  fs::remove(work / "NTP.dat");
  EXPECT_TRUE(kivo::ReadServerList("NTP.dat").empty());

  WriteFile(work / "NTP.dat", "\xEF\xBB\xBF\n\n127.0.0.1\n\n127.0.0.2\n");
  const kivo::OptionsView v = kivo::OptionsModel(Host("[选项]\nNTP=saved.example\n")).Open();
  // The saved server appears in the view although NTP.dat lacks it, and it is not added to the
  // list of choices.
  EXPECT_EQ(v.ntpServer, "saved.example");
  EXPECT_EQ(v.ntpServers, (std::vector<wxString>{"127.0.0.1", "127.0.0.2"}));
}

TEST_F(OptionsModelTest, PreviewGoesToTheClockAndRestoreBringsTheFileBack) {
  const std::string ini = "[界面]\n主题=Default\n不透明度=200\n缩放大小=1.25\n[选项]\nNTP=saved.example\n";
  RecordingHost& h = Host(ini);
  // Measured before any preview, so that Restore can be shown to bring back the skin's contents
  // and size as well as its name.
  const auto defaultElements = h.theme.Skin().m_elements.size();
  const int defaultWidth = h.theme.Width();
  kivo::OptionsModel model(h);
  model.Open();

  model.ChooseTheme("Paper");
  EXPECT_EQ(h.config.m_theme, "Paper");
  EXPECT_EQ(h.theme.Skin().m_theme, "Paper");
  model.SetZoomPercent(150);
  EXPECT_DOUBLE_EQ(h.config.m_zoom, 1.5);
  model.SetOpacity(50);
  EXPECT_EQ(h.alpha, 50);
  // ChooseTheme logs the first two calls, SetZoomPercent the third and SetOpacity the last two.
  // Open adds none, as the saved zoom is 1.25.
  EXPECT_EQ(h.calls, (Calls{"ApplyTheme", "Render", "Render", "ApplyOpacity", "Render"}));
  // Switching zoom off returns to 1.0 at once; on again keeps it.
  h.calls.clear();
  // The return value is the slider position to show. The earlier 150 is not remembered, so
  // switching on again also gives 100.
  EXPECT_EQ(model.EnableZoom(false), 100);
  EXPECT_EQ(h.config.m_zoom, 1.0);
  EXPECT_EQ(h.calls, Calls{"Render"});
  EXPECT_EQ(model.EnableZoom(true), 100);
  EXPECT_TRUE(model.ZoomEnabled());
  model.SetZoomPercent(175);
  // Set directly on the settings, not through the model, to show that Restore also brings back
  // values that were never previewed.
  h.config.m_ntpServer = "typed.example";

  h.calls.clear();
  model.Restore();
  // Restore applies opacity and theme first and draws once at the end, not after each change.
  EXPECT_EQ(h.calls, (Calls{"ApplyOpacity", "ApplyTheme", "Render"}));
  EXPECT_EQ(h.config.m_theme, "Default");
  EXPECT_EQ(h.theme.Skin().m_theme, "Default");
  EXPECT_EQ(h.theme.Skin().m_elements.size(), defaultElements);
  EXPECT_EQ(h.theme.Width(), defaultWidth);
  EXPECT_EQ(h.config.m_opacity, 200);
  EXPECT_EQ(h.alpha, 200);
  EXPECT_DOUBLE_EQ(h.config.m_zoom, 1.25);
  EXPECT_EQ(h.config.m_ntpServer, "saved.example");
  EXPECT_EQ(ReadFile(work / "KivoConfig.ini"), ini) << "nothing is written";
}

TEST_F(OptionsModelTest, AcceptAppliesTheSystemPageAndSavesExactlyTheSevenKeys) {
  const std::string ini =
      "[位置]\nX=5\nY=6\n[界面]\n主题=Default\n[选项]\n是否固定=1\n是否置顶=1\n自定义=保留\n[其他]\n甲=乙\n";
  const struct {
    const char* name;
    bool show, tray;
    const char* notice;  // nullptr: none
  } rows[] = {
      {"shown", true, true, nullptr},
      {"hidden, with a tray", false, true, "时钟隐藏，您可以在这里打开菜单。"},
      {"hidden, without a tray", false, false, "时钟已隐藏。要找回时钟和菜单，请再次启动Kivo日历时钟。"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const bool show = row.show;
    // Written afresh for each row, since Accept in the row before has saved over the file.
    RecordingHost& h = Host(ini);
    h.trayShown = row.tray;
    kivo::OptionsModel model(h);
    model.Open();
    model.ChooseTheme("Paper");
    model.EnableZoom(true);
    model.SetZoomPercent(125);
    model.SetOpacity(80);
    // Drops the preview calls, leaving only what Accept itself does.
    h.calls.clear();

    kivo::SystemChoices c;
    c.showClock = show;
    c.clickThrough = true;
    c.chime = false;
    c.autorun = true;
    // A space and non-ASCII text check that the name survives saving and reading back.
    c.ntpServer = wxS("127.0.0.1 时间");
    model.Accept(c);

    // The clock is shown or hidden first, and a notice follows only when it is hidden. Its wording
    // depends on whether there is a tray to point the user to.
    Calls expected = {show ? "Show" : "Hide"};
    if (row.notice) expected.push_back(std::string("Notice:温馨提示：") + row.notice);
    expected.insert(expected.end(), {"ClickThrough:1", "Autorun:1"});
    EXPECT_EQ(h.calls, expected);

    // Starting from the original entries and changing seven, the equality catches both a lost
    // foreign key, such as 自定义, and a stray new one.
    std::map<std::string, std::string> want = IniEntries(ini);
    want["选项/显示时钟"] = show ? "1" : "0";
    want["选项/有影无形"] = "1";
    want["选项/整点报时"] = "0";
    want["选项/NTP"] = "127.0.0.1 时间";
    want["界面/主题"] = "Paper";
    want["界面/不透明度"] = "80";
    want["界面/缩放大小"] = "1.25";
    EXPECT_EQ(IniEntries(ReadFile(work / "KivoConfig.ini")), want);

    // A new start reads back what was accepted.
    KivoConfig again(wxS("KivoConfig.ini"));
    EXPECT_EQ(again.m_theme, "Paper");
    EXPECT_DOUBLE_EQ(again.m_zoom, 1.25);
    EXPECT_EQ(again.m_opacity, 80);
    EXPECT_EQ(again.m_ntpServer, wxS("127.0.0.1 时间"));
  }
}

TEST_F(OptionsModelTest, SkinEditorOutcomeSavesOrReloadsAndTipEditorGetsTheChosenTheme) {
  RecordingHost& h = Host("[界面]\n主题=Default\n");
  kivo::OptionsModel model(h);
  model.Open();
  const std::string file = work / "Skin/Default/ClockSkin.xml";
  const std::string original = ReadFile(file);

  // Changes only the skin in memory, as an editor would before its outcome is known.
  h.theme.Skin().m_elements[0].content = "edited";
  h.calls.clear();
  model.ClockSkinEdited(false);
  EXPECT_NE(h.theme.Skin().m_elements[0].content, "edited");
  EXPECT_EQ(ReadFile(file), original);
  EXPECT_EQ(h.calls, (Calls{"ApplyTheme", "Render"})) << "the clock shows the file's skin at once";

  h.theme.Skin().m_elements[0].content = "edited";
  h.calls.clear();
  model.ClockSkinEdited(true);
  EXPECT_EQ(h.calls, Calls{}) << "the clock already shows the kept skin";
  // A separate skin object loads from disk, so this proves the edit was saved and not merely kept
  // in the host's memory.
  KivoSkin loaded;
  loaded.Load("Default");
  EXPECT_EQ(loaded.m_elements[0].content, "edited");

  // A skin that cannot be written (its region code, say) is not kept
  // silently.
  ::chmod(file.c_str(), 0444);
  h.theme.Skin().m_regionCode = "cht";
  h.calls.clear();
  model.ClockSkinEdited(true);
  ::chmod(file.c_str(), 0644);
  // A failed save is reported to the user and causes no other call.
  EXPECT_EQ(h.calls, Calls{"Notice:温馨提示：无法保存到文件 "
                           "Skin/Default/ClockSkin.xml，刚才的更改在时钟重新启动后不会保留。"});
  loaded.Load("Default");
  EXPECT_EQ(loaded.m_elements[0].content, "edited") << "the file stays whole";

  h.calls.clear();
  model.ChooseTheme("Paper");
  model.EditTipSkin();
  model.SetTimeNow("127.0.0.1");
  // The tip editor receives Paper, which has been chosen but not accepted.
  EXPECT_EQ(h.calls, (Calls{"ApplyTheme", "Render", "TipEditor:Paper", "NetTime:127.0.0.1"}));
}

// A theme name in the settings that reaches outside "Skin" is Default, told
// once per name, and so the skin editor's OK writes inside "Skin" only.
TEST_F(OptionsModelTest, ThemeNamesOutsideSkinFallBackToDefaultAndTheEditorSavesInside) {
  const TempDir elsewhere;
  // Real skins stand at the outside places, so a refusal cannot be put down to a missing folder,
  // and a stray write would show.
  fs::copy(work / "Skin/Default", work / "outside", fs::copy_options::recursive);
  fs::copy(work / "Skin/Default", elsewhere / "theme", fs::copy_options::recursive);
  const std::string outsideFiles[] = {work / "outside/ClockSkin.xml", elsewhere / "theme/ClockSkin.xml"};
  const std::string original = ReadFile(outsideFiles[0]);
  // Relative, absolute and nested ways out are covered. "Default/" is refused too, although it
  // leads to an allowed folder: the name itself has to be plain.
  const std::string names[] = {"../outside",
                               "../../" + work.path().substr(1) + "/outside",
                               elsewhere / "theme",
                               "..",
                               ".",
                               "Default/../../outside",
                               "Default/"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    RecordingHost& h = Host("[界面]\n主题=" + name + "\n");
    std::vector<std::string> told;
    // The settings were read before this callback was set, yet the refused name must still be
    // reported.
    h.config.OnRefusedTheme([&](const wxString& refused) { told.push_back(refused.utf8_string()); });
    EXPECT_EQ(told, std::vector<std::string>{name});
    EXPECT_EQ(h.config.m_theme, "Default");
    kivo::OptionsModel model(h);
    model.Open();
    h.theme.Skin().m_elements.at(0).content = "edited";
    model.ClockSkinEdited(true);
    // Both outside copies were made from the same folder before any edit, so one original serves
    // for both.
    for (const std::string& file : outsideFiles) EXPECT_EQ(ReadFile(file), original) << file;
    KivoSkin saved;
    saved.Load("Default");
    EXPECT_EQ(saved.m_elements.at(0).content, "edited");
    h.config.ReloadAppearance();
    EXPECT_EQ(told.size(), 1u) << "told again of the same name";
  }
  // The skin itself writes no theme outside either, whoever set its name.
  KivoSkin skin;
  skin.Load("Default");
  // Set after loading, which bypasses the check made on the settings, so Save has to refuse the
  // name itself.
  skin.m_theme = "../outside";
  EXPECT_FALSE(skin.Save());
  EXPECT_EQ(ReadFile(outsideFiles[0]), original);
}
