/*
 * Checks the texts of a reminder, the area around its button that counts for closing, and the skin
 * file TipSkin.xml as it is read, saved and read again. KivoTipSkin gets only a theme name and
 * looks under Skin/ in the working directory, so the fixture moves into a temporary directory
 * holding an empty Skin/T. The constructor does the loading, so a test that needs a file has to
 * write it first.
 */
#include "core/tip_skin.h"
#include "core/tip_text.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kivo::test;

TEST(TipText, EveryTrailerLineAndNothingElseIsRewritten) {
  const wxString format = wxS("(Reminder time: %.2d:%.2d)");
  // A trailer must fill its whole line and have two digits on each side of the colon. One in the
  // middle of a line, one followed by a space, 1:05 and ab:cd are therefore left alone. Where a
  // text holds several, each keeps its own time.
  const struct {
    const wchar_t* text;
    const wchar_t* shown;
  } cases[] = {
      {L"开会\n(提醒时间: 14:05)", L"开会\n(Reminder time: 14:05)"},
      {L"(提醒时间: 23:59)", L"(Reminder time: 23:59)"},
      // Several groups, each under its own trailer.
      {L"…\n(提醒时间: 13:58)\n1、A\n2、B\n(提醒时间: 14:00)",
       L"…\n(Reminder time: 13:58)\n1、A\n2、B\n(Reminder time: 14:00)"},
      {L"2、见(提醒时间: 09:00)\n(提醒时间: 00:00)", L"2、见(提醒时间: 09:00)\n(Reminder time: 00:00)"},
      {L"开会\n(提醒时间: 14:05) ", L"开会\n(提醒时间: 14:05) "},
      {L"开会\n(提醒时间: 1:05)", L"开会\n(提醒时间: 1:05)"},
      {L"开会\n(提醒时间: ab:cd)", L"开会\n(提醒时间: ab:cd)"},
      {L"开会\n", L"开会\n"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wxString(c.text));
    EXPECT_EQ(kivo::RewriteReminderTrailers(c.text, format), wxString(c.shown));
  }
  // Without a catalog the format is the clock's own: nothing changes.
  EXPECT_EQ(kivo::RewriteReminderTrailers(L"开会\n(提醒时间: 08:30)", wxS("(提醒时间: %.2d:%.2d)")),
            wxS("开会\n(提醒时间: 08:30)"));
}

TEST(TipText, CloseAreaUsesStrictComparisonsBeyondTheFrame) {
  const int bx = 100, by = 50;
  const double w = 40, h = 16;
  // The area is bx - 10 < x < bx + w + 20 and by - 4 < y < by + h + 6, here 90 to 160 and 46 to
  // 72, with the limits themselves outside. The point 155, 69 lies beyond the frame checked below,
  // which ends at 150 and 68, and still counts.
  const struct {
    double x, y;
    bool inside;
  } cases[] = {
      {90, 50, false},  {90.5, 50, true},    {100 + 40 + 15, 50 + 16 + 3, true},
      {160, 60, false}, {120, 46, false},    {120, 46.5, true},
      {120, 72, false}, {159.9, 71.9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(kivo::InCloseArea(c.x, c.y, bx, by, w, h), c.inside);
  }
  // Here w + 20 = 60 and h + 6 = 22 are sizes measured from the frame's corner at 90, 46, whereas
  // the close area adds the same 20 and 6 to bx and by. That is why it reaches 10 further right
  // and 4 further down.
  const auto frame = kivo::ButtonFrame(bx, by, w, h);
  EXPECT_EQ(frame.x, 90);
  EXPECT_EQ(frame.y, 46);
  EXPECT_EQ(frame.width, 60);
  EXPECT_EQ(frame.height, 22);
}

namespace {

class TipSkinTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir / "Skin/T"); }
  // Must stay declared before cwd, which needs this path when it is built and is destroyed first.
  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

}  // namespace

TEST_F(TipSkinTest, ReadsElementsByNameInAnyOrder) {
  // The button comes first and the picture last, and the element 其他 and the attribute 多余 are
  // unknown to the reader; neither may disturb the other values.
  WriteFile(dir / "Skin/T/TipSkin.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><ApplictionConfig>"
            "<按钮 字体=\"Sans\" 字号=\"10\" 粗体=\"92\" 斜体=\"93\" 颜色=\"rgb(1,2,3)\" X=\"200\" Y=\"150\" "
            "多余=\"x\">知道了</按钮>"
            "<其他/><提示文字 字号=\" 12px\" 颜色=\"red\" X=\"-5\" Y=\"30\"/>"
            "<背景音乐 循环=\"2\">a.mp3</背景音乐><背景图片>none.png</背景图片></ApplictionConfig>");
  KivoTipSkin s("T");
  EXPECT_EQ(s.m_backgroundName, "none.png");
  // The picture does not exist, so its name is kept while the width stays 0.
  EXPECT_EQ(s.m_bgWidth, 0);
  EXPECT_EQ(s.m_musicName, "a.mp3");
  EXPECT_EQ(s.m_playMode, 2);
  // The blank before the number and the unit after it are passed over.
  EXPECT_EQ(s.m_textFont.pointSize, 12);
  // Alpha is 254 although the file's colour names none.
  EXPECT_EQ(s.m_textColour, (kivo::Rgba{255, 0, 0, 254}));
  EXPECT_EQ(s.m_textX, -5);
  EXPECT_EQ(s.m_wrapChars, 0) << "absent characters per line reads as 0";
  EXPECT_EQ(s.m_buttonFont.weight, 92);
  EXPECT_EQ(s.m_buttonFont.style, 93);
  EXPECT_EQ(s.m_buttonColour, (kivo::Rgba{1, 2, 3, 254}));
  EXPECT_EQ(s.m_buttonText, wxS("知道了"));
  EXPECT_EQ(s.m_buttonY, 150);
}

TEST_F(TipSkinTest, SaveAndLoadGiveTheSameFields) {
  // Skin/T has no file yet; the object can still be filled in and saved.
  KivoTipSkin s("T");
  s.m_backgroundName = "tip.png";
  s.m_musicName = "/home/u/a b.mp3";
  s.m_playMode = 1;
  s.m_textFont = {"Noto Sans CJK SC", 11, 90, 94};
  s.m_textColour = {0xe6, 0xec, 0xf5, 254};
  s.m_textX = 38;
  s.m_textY = 63;
  s.m_wrapChars = 19;
  s.m_buttonFont = {"Noto Sans CJK SC", 10, 92, 90};
  s.m_buttonColour = {0x6c, 0xcb, 0xff, 254};
  s.m_buttonX = 276;
  s.m_buttonY = 198;
  // & and < have to be escaped in the XML and turned back on loading, or this text would break the
  // file.
  s.m_buttonText = wxS("知道了 & <好>");
  ASSERT_TRUE(s.Save());
  const std::string text = ReadFile(dir / "Skin/T/TipSkin.xml");
  // The colour goes out as upper-case hex without its alpha.
  EXPECT_NE(
      text.find(
          "<提示文字 字体=\"Noto Sans CJK SC\" 字号=\"11\" 粗体=\"90\" 斜体=\"94\" 颜色=\"#E6ECF5\" X=\"38\" "
          "Y=\"63\" 换行字数=\"19\" />"),
      std::string::npos)
      << text;
  EXPECT_LT(text.find("背景图片"), text.find("背景音乐"));
  EXPECT_LT(text.find("背景音乐"), text.find("提示文字"));
  EXPECT_LT(text.find("提示文字"), text.find("按钮"));
  KivoTipSkin back("T");
  // Writing the loaded skin again must give the same bytes, which covers the fields that have no
  // check of their own here.
  EXPECT_EQ(kivo::TipSkinToXml(back), text);
  EXPECT_EQ(back.m_buttonText, s.m_buttonText);
  EXPECT_EQ(back.m_musicName, s.m_musicName);
}

TEST_F(TipSkinTest, TheTitleIsAnOptionalElement) {
  // A skin of its own from before: no title element, none drawn or written.
  WriteFile(dir / "Skin/T/TipSkin.xml", "<ApplictionConfig><按钮>OK</按钮></ApplictionConfig>");
  KivoTipSkin old("T");
  EXPECT_FALSE(old.m_hasTitle);
  ASSERT_TRUE(old.Save());
  // Loading and saving must not give an older skin an empty title element.
  EXPECT_EQ(ReadFile(dir / "Skin/T/TipSkin.xml").find("标题"), std::string::npos);

  WriteFile(
      dir / "Skin/T/TipSkin.xml",
      "<ApplictionConfig><标题 字体=\"Serif\" 字号=\"9\" 粗体=\"92\" 斜体=\"90\" 颜色=\"#7A6650\" X=\"70\" "
      "Y=\"28\">您有一个提醒</标题></ApplictionConfig>");
  KivoTipSkin s("T");
  EXPECT_TRUE(s.m_hasTitle);
  EXPECT_EQ(s.m_titleFont.faceName, "Serif");
  EXPECT_EQ(s.m_titleFont.pointSize, 9);
  EXPECT_EQ(s.m_titleColour, (kivo::Rgba{0x7a, 0x66, 0x50, 254}));
  EXPECT_EQ(s.m_titleX, 70);
  EXPECT_EQ(s.m_titleY, 28);
  EXPECT_EQ(s.m_titleText, wxS("您有一个提醒"));
  ASSERT_TRUE(s.Save());
  const std::string text = ReadFile(dir / "Skin/T/TipSkin.xml");
  EXPECT_NE(text.find("<标题 字体=\"Serif\" 字号=\"9\" 粗体=\"92\" 斜体=\"90\" 颜色=\"#7A6650\" X=\"70\" "
                      "Y=\"28\">您有一个提醒</标题>"),
            std::string::npos)
      << text;
  // Without a catalog the shipped words are shown as they are; others always.
  EXPECT_EQ(kivo::ShownTitle(s), wxS("您有一个提醒"));
  s.m_buttonText = wxS("Close");
  EXPECT_EQ(kivo::ShownButtonText(s), wxS("Close"));
}

TEST_F(TipSkinTest, ThemeNamesFromOutsideNeverLeaveTheSkinFolder) {
  std::filesystem::create_directories(dir / "secret");
  // Two files serve as bait: ../secret and a/../../secret aim at this one, and "." and the empty
  // name at the one directly under Skin. Had either been read, the button text would be "leak".
  WriteFile(dir / "secret/TipSkin.xml", "<ApplictionConfig><按钮>leak</按钮></ApplictionConfig>");
  WriteFile(dir / "Skin/TipSkin.xml", "<ApplictionConfig><按钮>leak</按钮></ApplictionConfig>");
  for (const char* theme : {"../secret", "..", ".", "", "/Option", "a/../../secret"}) {
    SCOPED_TRACE(theme);
    KivoTipSkin s(theme);
    EXPECT_TRUE(s.m_buttonText.empty());
    // Saving must refuse these names as well, or it would write outside the theme's own folder.
    EXPECT_FALSE(s.Save());
  }
  EXPECT_TRUE(kivo::IsPlainThemeName(wxS("My Theme 夜")));
  // A relative music name is taken from the theme's folder, while an absolute one stays as it is.
  EXPECT_EQ(kivo::MusicPath("T", "a.mp3"), "Skin/T/a.mp3");
  EXPECT_EQ(kivo::MusicPath("T", "music/a.mp3"), "Skin/T/music/a.mp3");
  EXPECT_EQ(kivo::MusicPath("T", "/srv/a.mp3"), "/srv/a.mp3");
}

TEST_F(TipSkinTest, ShippedThemesHaveWorkingTipSkins) {
  CopyTree(DataDir() + "/Skin", dir / "Skin");
  for (const char* theme : {"Default", "Paper", "Lunar"}) {
    SCOPED_TRACE(theme);
    KivoTipSkin s(theme);
    EXPECT_GT(s.m_bgWidth, 100);
    EXPECT_GT(s.m_wrapChars, 0);
    EXPECT_FALSE(s.m_buttonText.empty());
    // Mode 0 plays nothing, so the theme's music would not be heard.
    EXPECT_NE(s.m_playMode, 0);
    // The path is relative and is found only because the fixture has changed the working
    // directory.
    EXPECT_TRUE(FileExists(kivo::MusicPath(theme, s.m_musicName)));
  }
}

TEST(TipMusic, PlayModesOutsideTheChoicesPlayOnce) {
  // 3 is the first value past the choices and -1 the first below them.
  const std::pair<int, kivo::MusicPlay> cases[] = {
      {0, kivo::MusicPlay::None},  {1, kivo::MusicPlay::Once}, {2, kivo::MusicPlay::Repeat},
      {-1, kivo::MusicPlay::Once}, {5, kivo::MusicPlay::Once}, {3, kivo::MusicPlay::Once},
  };
  for (const auto& [mode, effect] : cases) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(kivo::PlayModeEffect(mode), effect);
  }
}

TEST_F(TipSkinTest, AFileNestedTooDeepReadsLikeABrokenOne) {
  // The music element is valid and stands before the deep part, so its values would show if the
  // reader kept what it had read up to the failure.
  std::string deep = "<ApplictionConfig><背景音乐 循环=\"2\">a.mp3</背景音乐><按钮>";
  // A reader that calls itself once per level would need 40000 nested calls here and could run out
  // of stack.
  for (int i = 0; i < 40000; ++i) deep += "<a>";
  for (int i = 0; i < 40000; ++i) deep += "</a>";
  WriteFile(dir / "Skin/T/TipSkin.xml", deep + "</按钮></ApplictionConfig>");
  const KivoTipSkin s("T");
  // A theme without a file supplies the default to compare with.
  EXPECT_EQ(s.m_playMode, KivoTipSkin("Absent").m_playMode);
  EXPECT_TRUE(s.m_musicName.empty());
}
