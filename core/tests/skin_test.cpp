#include "core/skin.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace kivo::test;

namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir / "Skin/T"); }
  void WriteSkin(const std::string& body, const std::string& theme = "T") {
    std::filesystem::create_directories(dir / ("Skin/" + theme));
    WriteFile(dir / ("Skin/" + theme + "/ClockSkin.xml"), body);
  }
  static std::string Skin(const std::string& elements, const std::string& bg = "bg.png") {
    return std::string(kHeader) + "<ApplictionConfig><背景图片>" + bg + "</背景图片><区域代码>chs</区域代码><显示条目>" +
           elements + "</显示条目></ApplictionConfig>";
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

}  // namespace

TEST_F(SkinTest, ReadsEveryFieldOfAnElement) {
  WriteSkin(Skin("<Time 显示=\"1\" 字体=\"Noto Sans\" 字号=\"24\" 粗体=\"92\" 斜体=\"93\" 颜色=\"#ff0000\" "
                 "对齐=\"0.33\" X=\"100\" Y=\"20\">%H:%M</Time>"));
  KivoSkin s;
  ASSERT_TRUE(s.Load("T"));
  EXPECT_EQ(s.m_theme, "T");
  EXPECT_EQ(s.m_backgroundName, "bg.png");
  EXPECT_EQ(s.m_regionCode, "chs");
  ASSERT_EQ(s.m_elements.size(), 1u);
  const SkinElement& e = s.m_elements[0];
  EXPECT_EQ(e.name, "Time");
  EXPECT_TRUE(e.shown);
  EXPECT_EQ(e.font.faceName, "Noto Sans");
  EXPECT_EQ(e.font.pointSize, 24);
  EXPECT_EQ(e.font.weight, 92);
  EXPECT_EQ(e.font.style, 93);
  EXPECT_EQ(e.colour, (kivo::Rgba{255, 0, 0, 254}));
  EXPECT_DOUBLE_EQ(e.align, 0.33);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 20);
  EXPECT_EQ(e.content, "%H:%M");
}

TEST_F(SkinTest, ShownOnlyForOneAndColoursCarryOver) {
  WriteSkin(Skin("<A 显示=\"true\"/><B 显示=\"1\" 颜色=\"red\"/><C 显示=\"2\"/><D 颜色=\"rgb(0, 128, 255)\"/>"
                 "<E 颜色=\"#12345\"/><A/>"));
  KivoSkin s;
  s.Load("T");
  ASSERT_EQ(s.m_elements.size(), 6u);
  const struct {
    const char* name;
    bool shown;
    kivo::Rgba colour;
  } expected[] = {
      {"A", false, {0, 0, 0, 254}},      {"B", true, {255, 0, 0, 254}},     {"C", false, {255, 0, 0, 254}},
      {"D", false, {0, 128, 255, 254}},  {"E", false, {0, 128, 255, 254}},  {"A", false, {0, 128, 255, 254}},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.m_elements[i].name, expected[i].name);
    EXPECT_EQ(s.m_elements[i].shown, expected[i].shown);
    EXPECT_EQ(s.m_elements[i].colour, expected[i].colour);
    EXPECT_EQ(s.m_elements[i].font.pointSize, 0) << "missing numbers read as 0";
  }
}

TEST_F(SkinTest, BrokenFilesKeepThePreviousSkin) {
  WriteSkin(Skin("<Time 显示=\"1\">%H</Time>"));
  KivoSkin s;
  s.Load("T");
  const std::string cases[] = {
      std::string(kHeader) + "<ApplicationConfig><背景图片>x.png</背景图片></ApplicationConfig>",
      "",
      "<ApplictionConfig><背景图片>x.png",
      "\x89PNG\r\n\x1a\n garbage",
  };
  for (const auto& body : cases) {
    SCOPED_TRACE(body.substr(0, 30));
    WriteSkin(body, "U");
    s.Load("U");
    EXPECT_EQ(s.m_theme, "U");
    EXPECT_EQ(s.m_backgroundName, "bg.png");
    ASSERT_EQ(s.m_elements.size(), 1u);
  }
  s.Load("NoSuchTheme");
  EXPECT_EQ(s.m_elements.size(), 1u);
  // A root without an element list empties the list; absent names keep theirs.
  WriteSkin(std::string(kHeader) + "<ApplictionConfig/>", "V");
  s.Load("V");
  EXPECT_TRUE(s.m_elements.empty());
  EXPECT_EQ(s.m_backgroundName, "bg.png");
  EXPECT_EQ(s.m_regionCode, "chs");
}

TEST_F(SkinTest, HostileContentLoadsWithoutHarm) {
  const std::string huge(1 << 20, 'x');
  WriteSkin(Skin("<Big 显示=\"1\" 字号=\"99999999999\" X=\"-2147483649\" 对齐=\"nan\">" + huge +
                 "</Big><Bad 显示=\"1\">\xFF\xFE%H\xC3</Bad>"));
  KivoSkin s;
  s.Load("T");
  ASSERT_EQ(s.m_elements.size(), 2u);
  EXPECT_EQ(s.m_elements[0].content.length(), huge.size());
  EXPECT_EQ(s.m_elements[0].font.pointSize, 2147483647);
  EXPECT_EQ(s.m_elements[0].x, -2147483647 - 1);
  EXPECT_EQ(s.m_elements[0].align, 0.0);
  EXPECT_TRUE(s.m_elements[1].content.Contains("%H"));
}

TEST_F(SkinTest, SaveWritesTheFileFormatAndLoadsBackTheSame) {
  KivoSkin s;
  s.m_theme = "T";
  s.m_backgroundName = "face.png";
  s.m_regionCode = "eng";
  SkinElement a;
  a.name = "Time";
  a.font = {"Noto Sans CJK SC", 24, 92, 90};
  a.colour = {0xab, 0xcd, 0xef, 254};
  a.align = 0.33;
  a.x = 100;
  a.y = 20;
  a.content = "%H:%M";
  SkinElement b;  // a new element's defaults, with an empty text
  b.shown = false;
  s.m_elements = {a, b};
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(ReadFile(dir / "Skin/T/ClockSkin.xml"),
            std::string(kHeader) +
                "<ApplictionConfig>\n"
                "    <背景图片>face.png</背景图片>\n"
                "    <区域代码>eng</区域代码>\n"
                "    <显示条目>\n"
                "        <Time 显示=\"1\" 字体=\"Noto Sans CJK SC\" 字号=\"24\" 粗体=\"92\" 斜体=\"90\" 颜色=\"#ABCDEF\" "
                "对齐=\"0.3\" X=\"100\" Y=\"20\">%H:%M</Time>\n"
                "        <新建 显示=\"0\" 字体=\"\" 字号=\"12\" 粗体=\"90\" 斜体=\"90\" 颜色=\"#FFFFFF\" 对齐=\"0.0\" "
                "X=\"0\" Y=\"0\"></新建>\n"
                "    </显示条目>\n"
                "</ApplictionConfig>\n");
  KivoSkin back;
  back.Load("T");
  ASSERT_EQ(back.m_elements.size(), 2u);
  EXPECT_DOUBLE_EQ(back.m_elements[0].align, 0.3);
  EXPECT_EQ(back.m_elements[0].colour, a.colour);
  EXPECT_EQ(back.m_elements[0].font.faceName, a.font.faceName);
  EXPECT_EQ(back.m_elements[1].name, wxS("新建"));
  EXPECT_TRUE(back.m_elements[1].content.empty());
  EXPECT_FALSE(back.m_elements[1].shown);
}

TEST_F(SkinTest, InvalidElementNamesAreWrittenSoTheWholeFileLoads) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"", "_"}, {"my time", "my_time"}, {"9lives", "_9lives"}, {"a<b>&\"c", "a_b___c"},
      {"时间", "时间"}, {"ok-1.x", "ok-1.x"}, {"ns:tag", "ns_tag"},
  };
  KivoSkin s;
  s.m_theme = "T";
  for (const auto& c : cases) {
    SkinElement e;
    e.name = wxString::FromUTF8(c.name);
    e.content = "%S";
    s.m_elements.push_back(e);
  }
  ASSERT_TRUE(s.Save());
  KivoSkin back;
  back.Load("T");
  ASSERT_EQ(back.m_elements.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(back.m_elements[i].name, wxString::FromUTF8(cases[i].written));
    EXPECT_EQ(kivo::IsValidElementName(wxString::FromUTF8(cases[i].name)),
              std::string(cases[i].name) == cases[i].written);
    EXPECT_EQ(back.m_elements[i].content, "%S");
  }
}

TEST_F(SkinTest, FailedSaveLeavesTheOldFile) {
  WriteSkin(Skin("<Time 显示=\"1\">%H</Time>"));
  const std::string before = ReadFile(dir / "Skin/T/ClockSkin.xml");
  KivoSkin s;
  s.Load("T");
  s.m_elements.clear();
  chmod((dir / "Skin/T/ClockSkin.xml").c_str(), 0444);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(ReadFile(dir / "Skin/T/ClockSkin.xml"), before);
  s.m_theme = "Missing";
  EXPECT_FALSE(s.Save()) << "the theme folder is not created";
  EXPECT_FALSE(FileExists(dir / "Skin/Missing"));
}

TEST(SkinPaths, BackgroundIsAPathOnlyWhenItHoldsASlash) {
  EXPECT_EQ(kivo::BackgroundPath("Default", "bg.png"), "Skin/Default/bg.png");
  EXPECT_EQ(kivo::BackgroundPath("Default", "/usr/share/pic.png"), "/usr/share/pic.png");
  EXPECT_EQ(kivo::BackgroundPath("Default", "../Other/bg.png"), "../Other/bg.png");
}

TEST(SkinColours, TextFormsAndHtmlOutput) {
  const struct {
    const char* text;
    bool ok;
    kivo::Rgba colour;
  } cases[] = {
      {"#FF0000", true, {255, 0, 0, 254}}, {"#00ff7f", true, {0, 255, 127, 254}},
      {"rgb(1,2,3)", true, {1, 2, 3, 254}}, {"RGB( 10 , 20 , 30 )", true, {10, 20, 30, 254}},
      {"white", true, {255, 255, 255, 254}}, {"Sky Blue", true, {50, 153, 204, 254}},
      {"KHAKI", true, {159, 159, 95, 254}}, {"light steel blue", true, {143, 143, 188, 254}},
      {"Yellow Green", true, {153, 204, 50, 254}}, {"DARK SLATE GRAY", true, {47, 79, 79, 254}},
      {"gray", true, {128, 128, 128, 254}}, {"LIGHTSTEELBLUE", false, {}},
      {"#FFF", false, {}}, {"rgb(256,0,0)", false, {}}, {"nocolour", false, {}}, {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    kivo::Rgba out{9, 9, 9, 254};
    EXPECT_EQ(kivo::ParseColour(c.text, out), c.ok);
    EXPECT_EQ(out, (c.ok ? c.colour : kivo::Rgba{9, 9, 9, 254}));
  }
  EXPECT_EQ(kivo::FormatHtmlColour({0xab, 0x0c, 0xff, 254}), "#AB0CFF");
}
