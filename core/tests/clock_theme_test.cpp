#include "core/clock_theme.h"

#include "core/tests/skin_compare.h"
#include "tests/support/png_bomb.h"
#include "tests/support/test_support.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

void WritePicture(const std::string& path, int width, int height) {
  const kivo::Picture p(width, height);
  ASSERT_EQ(cairo_surface_write_to_png(p.Surface(), path.c_str()), CAIRO_STATUS_SUCCESS);
}

// A theme folder whose skin names this background and holds one element.
void WriteTheme(const std::string& folder, const std::string& background) {
  fs::create_directories(folder);
  WriteFile(folder + "/ClockSkin.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<ApplictionConfig><背景图片>" +
                background + "</背景图片><显示条目><A 显示=\"1\">%H</A></显示条目></ApplictionConfig>");
}

class ClockThemeTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareWorkingFolder(work.path()); }

  TempDir work;
  ScopedCwd cwd{work.path()};
  TempDir elsewhere;
  kivo::ClockTheme theme;
  int plainMade = 0;
};

}  // namespace

TEST_F(ClockThemeTest, TheBackgroundComesFromTheThemeFolderOrItsPathAndTheSharperOneOnlyAtTwiceTheSize) {
  const struct {
    const char* name;
    std::string background;  // as the skin names it
    std::string file;        // where the picture is written
    int sharperWidth;        // of the "@2x" picture beside it, 0: none
    int expectSharper;       // width taken, 0: none
  } rows[] = {
      {"in the theme folder", "bg.png", "Skin/T0/bg.png", 80, 80},
      {"a path", elsewhere / "far.png", elsewhere / "far.png", 80, 80},
      {"no sharper picture", "bg.png", "Skin/T2/bg.png", 0, 0},
      {"a sharper picture of another size", "bg.png", "Skin/T3/bg.png", 81, 0},
  };
  theme.OnUnusableBackground([&] {
    ++plainMade;
    return kivo::Picture(1, 1);
  });
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.name);
    const std::string name = "T" + std::to_string(i);
    WriteTheme("Skin/" + name, row.background);
    WritePicture(row.file, 40, 20);
    if (row.sharperWidth) {
      const std::string stem = row.file.substr(0, row.file.size() - 4);
      WritePicture(stem + "@2x.png", row.sharperWidth, 40);
    }
    theme.Load(wxString::FromUTF8(name));
    EXPECT_EQ(theme.Name(), wxString::FromUTF8(name));
    ASSERT_EQ(theme.Skin().m_elements.size(), 1u);
    EXPECT_EQ(theme.Skin().m_elements[0].content, "%H");
    EXPECT_EQ(theme.Width(), 40);
    EXPECT_EQ(theme.Height(), 20);
    EXPECT_EQ(theme.SharperBackground().Width(), row.expectSharper);
    // A screen scale of 1 lets the sharper picture go; a larger one brings it back.
    theme.DropSharperBackground();
    EXPECT_FALSE(theme.SharperBackground().IsOk());
    theme.LoadBackground();
    EXPECT_EQ(theme.SharperBackground().Width(), row.expectSharper);
  }
  EXPECT_EQ(plainMade, 0);
}

// Whenever the skin's picture cannot be used, at load or after the skin
// editor named another one, the plain picture stands in for it.
TEST_F(ClockThemeTest, ABackgroundThatCannotBeUsedIsThePlainPicture) {
  WriteTheme("Skin/T", "bg.png");
  WriteFile("Skin/T/text.png", "not a picture");
  ASSERT_TRUE(WriteBlackPng("Skin/T/huge.png", 9000, 10));
  WritePicture("Skin/T/bg.png", 40, 20);
  theme.Load("T");
  ASSERT_EQ(theme.Width(), 40);

  for (const char* background : {"missing.png", "text.png", "huge.png", ""}) {
    SCOPED_TRACE(background);
    theme.OnUnusableBackground(nullptr);
    theme.Skin().m_backgroundName = wxString::FromUTF8(background);
    theme.LoadBackground();
    EXPECT_FALSE(theme.Background().IsOk()) << "without a plain picture, none";
    EXPECT_EQ(theme.Width(), 0);

    plainMade = 0;
    theme.OnUnusableBackground([&] {
      ++plainMade;
      return kivo::Picture(16, 8);
    });
    theme.LoadBackground();
    EXPECT_EQ(plainMade, 1);
    EXPECT_EQ(theme.Width(), 16);
    EXPECT_EQ(theme.Height(), 8);
    EXPECT_FALSE(theme.SharperBackground().IsOk());
  }

  // A theme without its folder: the plain picture too.
  plainMade = 0;
  theme.Load("NoSuchTheme");
  EXPECT_EQ(theme.Name(), "NoSuchTheme");
  EXPECT_EQ(plainMade, 1);
  EXPECT_EQ(theme.Width(), 16);
}

// Every path of the theme is built from its name: one that is not a folder
// inside "Skin" reads nothing outside it and loads "Default".
TEST_F(ClockThemeTest, ANameThatIsNotOneFolderInsideSkinLoadsDefault) {
  WriteTheme(work / "outside", "bg.png");
  WritePicture(work / "outside/bg.png", 7, 7);
  WriteTheme(elsewhere / "theme", "bg.png");
  WritePicture(elsewhere / "theme/bg.png", 7, 7);
  KivoSkin defaultSkin;
  defaultSkin.Load("Default");
  const int defaultWidth = kivo::Picture::LoadPng("Skin/Default/bg.png").Width();
  ASSERT_GT(defaultWidth, 7);

  const std::string names[] = {"../outside", elsewhere / "theme",     "..",      ".",
                               "",           "Default/../../outside", "Default/"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    theme.Load("Paper");
    theme.Load(wxString::FromUTF8(name));
    EXPECT_EQ(theme.Name(), "Default");
    EXPECT_TRUE(SameElements(theme.Skin().m_elements, defaultSkin.m_elements));
    EXPECT_EQ(theme.Width(), defaultWidth);
  }
}
