/*
 * Checks how KivoConfig reads, repairs and saves its settings, using a real INI file in a
 * temporary folder. A test usually writes the file's bytes, constructs a config from the path, and
 * compares the fields, or saves and compares the bytes on disk. The fixture supplies only the
 * path, so no file exists until a test writes or saves one. The wx assert handler and the file
 * size limit belong to the whole process, which is why their old values are kept and set again.
 */
#include "core/config.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <filesystem>

using namespace kivo::test;

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Built from dir, so dir must stay declared before it: members are initialized in the order of
  // declaration.
  std::string file = dir / "KivoConfig.ini";
  wxString name() const { return wxString::FromUTF8(file); }
};

}  // namespace

TEST_F(ConfigTest, NoFileGivesTheDefaults) {
  KivoConfig c(name());
  EXPECT_EQ(c.m_x, 0);
  EXPECT_EQ(c.m_y, 0);
  EXPECT_EQ(c.m_opacity, 255);
  EXPECT_DOUBLE_EQ(c.m_zoom, 1.0);
  EXPECT_EQ(c.m_theme, "Default");
  EXPECT_EQ(c.m_fixed, 0);
  EXPECT_EQ(c.m_topmost, 0);
  EXPECT_EQ(c.m_chime, 1);
  EXPECT_EQ(c.m_showClock, 1);
  EXPECT_EQ(c.m_clickThrough, 0);
  EXPECT_EQ(c.m_ntpServer, kDefaultNtpServer);
  EXPECT_FALSE(FileExists(file)) << "reading must not create the file";
}

TEST_F(ConfigTest, OutOfRangeOpacityAndZoomFallBack) {
  // Opacity counts from 50 to 255 and zoom from 0.5 to 2, ends included; outside that the default
  // 255 or 1.0 is taken, not the nearest end. A row holds two independent cases, so "256" beside
  // "2.01" tests both upper ends at once.
  const struct {
    const char* opacity;
    int expectOpacity;
    const char* zoom;
    double expectZoom;
  } cases[] = {
      {"49", 255, "0.49", 1.0},  {"50", 50, "0.5", 0.5}, {"255", 255, "2", 2.0},   {"256", 255, "2.01", 1.0},
      {"-1", 255, "1.25", 1.25}, {"x", 255, "nan", 1.0}, {"128", 128, "1,5", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.opacity) + " / " + c.zoom);
    WriteFile(file, std::string("[界面]\n不透明度=") + c.opacity + "\n缩放大小=" + c.zoom + "\n");
    KivoConfig cfg(name());
    EXPECT_EQ(cfg.m_opacity, c.expectOpacity);
    EXPECT_DOUBLE_EQ(cfg.m_zoom, c.expectZoom);
  }
}

TEST_F(ConfigTest, UnparsableNumbersAndFlagsReadSensibly) {
  WriteFile(file, "[位置]\nX=abc\nY=-40\n[选项]\n是否固定=7\n整点报时=0\nNTP=$HOME\n[界面]\n主题=My Theme\n");
  KivoConfig c(name());
  EXPECT_EQ(c.m_x, 0);
  EXPECT_EQ(c.m_y, -40);
  // A flag is reduced to 0 or 1: the 7 in the file reads as 1.
  EXPECT_EQ(c.m_fixed, 1);
  EXPECT_EQ(c.m_chime, 0);
  EXPECT_EQ(c.m_ntpServer, "$HOME") << "names are not expanded as variables";
  EXPECT_EQ(c.m_theme, "My Theme");
}

TEST_F(ConfigTest, SaveWritesOnlyItsKeysAndKeepsTheRest) {
  WriteFile(file, "[界面]\n主题=Paper\n不透明度=200\n[其他]\n自定义=保留\n[选项]\n整点报时=0\n");
  KivoConfig c(name());
  c.m_x = 120;
  c.m_y = -3000;
  c.m_fixed = 1;
  ASSERT_TRUE(c.SavePosition());
  ASSERT_TRUE(c.SaveFixed());
  const std::string text = ReadFile(file);
  // Lines already there keep their order, unknown groups included. 是否固定 goes to the end of its
  // existing group, while [位置] was missing and is added at the end of the file.
  EXPECT_EQ(text,
            "[界面]\n主题=Paper\n不透明度=200\n[其他]\n自定义=保留\n[选项]\n整点报时=0\n是否固定=1\n"
            "[位置]\nX=120\nY=-3000\n");
  KivoConfig again(name());
  EXPECT_EQ(again.m_x, 120);
  EXPECT_EQ(again.m_y, -3000);
  EXPECT_EQ(again.m_fixed, 1);
  EXPECT_EQ(again.m_theme, "Paper");
}

TEST_F(ConfigTest, PinningWithoutAFileCreatesOnlyThatKey) {
  KivoConfig c(name());
  c.m_fixed = 1;
  ASSERT_TRUE(c.SaveFixed());
  EXPECT_EQ(ReadFile(file), "[选项]\n是否固定=1\n");
}

TEST_F(ConfigTest, SaveOptionsWritesTheSevenKeysInOrderAndZoomReadsBack) {
  KivoConfig c(name());
  c.m_showClock = 0;
  c.m_clickThrough = 1;
  c.m_chime = 0;
  c.m_ntpServer = "ntp.example.org";
  c.m_theme = wxS("夜色");
  c.m_opacity = 180;
  // 0.01 has no exact double, so the product may differ from 1.37 in its last bits; the file must
  // still hold the short form 1.37.
  c.m_zoom = 137 * 0.01;
  ASSERT_TRUE(c.SaveOptions());
  EXPECT_EQ(
      ReadFile(file),
      "[选项]\n显示时钟=0\n有影无形=1\n整点报时=0\nNTP=ntp.example.org\n[界面]\n主题=夜色\n不透明度=180\n"
      "缩放大小=1.37\n");
  c.m_zoom = 2.0;
  c.m_theme = "x";
  // Zoom and theme are taken from the file again, replacing the unsaved 2.0 and "x".
  c.ReloadAppearance();
  EXPECT_DOUBLE_EQ(c.m_zoom, 1.37);
  EXPECT_EQ(c.m_theme, wxS("夜色"));
}

TEST_F(ConfigTest, Utf16FileIsReadAndWrittenBackAsUtf8) {
  const std::u16string text = u"[界面]\r\n主题=Paper\r\n[位置]\r\nX=33\r\n";
  // The byte-order mark FF FE announces little-endian UTF-16, so the loop puts the low byte of a
  // unit first, whatever the byte order of the machine.
  std::string bytes = "\xFF\xFE";
  for (char16_t ch : text) {
    bytes += static_cast<char>(ch & 0xFF);
    bytes += static_cast<char>(ch >> 8);
  }
  WriteFile(file, bytes);
  KivoConfig c(name());
  EXPECT_EQ(c.m_theme, "Paper");
  EXPECT_EQ(c.m_x, 33);
  c.m_y = 5;
  ASSERT_TRUE(c.SavePosition());
  const std::string out = ReadFile(file);
  // E7 is the first UTF-8 byte of 界. A mark before the bracket, or a zero byte after it as in
  // UTF-16, would fail here.
  EXPECT_EQ(out.substr(0, 2), "[\xE7") << "UTF-8 without byte-order mark";
  EXPECT_NE(out.find("主题=Paper"), std::string::npos);
  // The new key follows X in its group, and the CR that ended the line X=33 is gone.
  EXPECT_NE(out.find("X=33\nY=5"), std::string::npos);
}

TEST_F(ConfigTest, HostileFilesFallBackToDefaults) {
  // The bytes are a std::string with an explicit length where they contain zeros, since a plain
  // literal would end at the first one. The number of 100000 digits must give the default 0, not a
  // clamped or wrapped value.
  const struct {
    std::string bytes;
    int opacity;  // what survives of the file
  } cases[] = {
      {"", 255},
      {std::string(1 << 20, 'x'), 255},
      {"[界面\n主题\n=\n[[[\n", 255},
      // Only the line with the broken bytes is lost.
      {"[界面]\n主题=\xFF\xFEPaper\xC3\n不透明度=99\n", 99},
      {std::string("\0\0\0\0garbage", 11), 255},
      {"[位置]\nX=" + std::string(100000, '9') + "\n", 255},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.bytes.substr(0, 20));
    WriteFile(file, row.bytes);
    KivoConfig c(name());
    EXPECT_EQ(c.m_x, 0);
    EXPECT_EQ(c.m_opacity, row.opacity);
    c.m_fixed = 1;
    EXPECT_TRUE(c.SaveFixed());
  }
  // The file is now the last row's text plus the flag saved in the loop, so the flag reads back
  // and the opacity is still the default.
  KivoConfig c(name());
  EXPECT_EQ(c.m_fixed, 1);
  EXPECT_EQ(c.m_opacity, 255);
}

// A hand-edited file may open a group twice, or hide a nameless "=value"
// line behind a lone CR, a form feed or a Unicode blank, or give a name that
// wx's escapes reduce to nothing ("\ =value"); wx asserts on all of them (a
// dialog in the programs).
TEST_F(ConfigTest, RepeatedGroupsAndNamelessLinesReadWithoutAnAssertion) {
  // Static because a lambda that captures nothing can become the handler's function pointer yet
  // still reach this counter. It is set to 0 separately, as a static keeps its value when the test
  // is repeated in one process.
  static int assertions;
  assertions = 0;
  const wxAssertHandler_t old = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
  struct Case {
    std::string text;
    const char* theme;
    int opacity;
    int x;
  };
  // Group names act as paths: [/界面/.] and [a/../界面] both lead to 界面. In that row the theme is
  // given twice and the later one counts, so it reads "Later" with opacity 80.
  const Case cases[] = {
      {"[界面]\n主题=Paper\n[位置]\nX=3\n[界面]\n不透明度=99\n", "Paper", 99, 3},
      {"[界面]\n主题=Paper\n[/界面/.]\n主题=Later\n[a/../界面]\n不透明度=80\n", "Later", 80, 0},
      {"[位置]\r=nameless\r\f\v=blanks\rX=7\r[位置]\r\n[位置]\n", "Default", 255, 7},
      {"[位置]\n\\ =nameless\n \\\t\t= blank\nX=5\n\\\\=a backslash\n\\ \\ =a blank\n", "Default", 255, 5},
      // Unicode blanks before a line are skipped as blanks (a hair space, an
      // ideographic space), after a name they are part of it.
      {"[界面]\n主题=Paper\n[位置]\n\u200A=nameless\nX=4\n\u3000[界面]\n不透明度=98\n", "Paper", 98, 4},
      {"[位置]\n\u3000\u2003=nameless\nX=6\n[界面]\n主题\u3000=Paper\n", "Default", 255, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(file, c.text);
    KivoConfig config(name());
    EXPECT_EQ(config.m_theme, c.theme);
    EXPECT_EQ(config.m_opacity, c.opacity);
    EXPECT_EQ(config.m_x, c.x);
    config.m_fixed = 1;
    ASSERT_TRUE(config.SaveFixed());
    const std::string saved = ReadFile(file);
    // First and last match being the same means that the heading occurs at most once: a save
    // merges repeated groups.
    EXPECT_EQ(saved.find("[位置]"), saved.rfind("[位置]")) << saved;
    EXPECT_EQ(KivoConfig(name()).m_x, c.x) << saved;
  }
  wxSetAssertHandler(old);
  EXPECT_EQ(assertions, 0);
}

TEST_F(ConfigTest, FailedSaveLeavesTheOldFileWhole) {
  const std::string original = "[界面]\n主题=Paper\n[位置]\nX=1\nY=2\n";
  WriteFile(file, original);
  KivoConfig c(name());
  c.m_x = 500;

  // A full disk: writes past a small size limit fail.
  {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The file has 39 bytes, so rewriting it passes 16 and fails. Only the soft limit is lowered,
    // because a process may raise that again up to the hard one without privileges.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_FALSE(c.SavePosition());
    setrlimit(RLIMIT_FSIZE, &old);
  }
  EXPECT_EQ(ReadFile(file), original);

  // A read-only file is left alone.
  chmod(file.c_str(), 0444);
  // Renaming a new file over the old one depends on the folder's permissions, not on the file's
  // mode, so the refusal has to come from heeding the mode itself.
  EXPECT_FALSE(c.SavePosition());
  EXPECT_EQ(ReadFile(file), original);
  EXPECT_EQ(c.m_x, 500) << "in-memory settings stay as changed";
  chmod(file.c_str(), 0644);

  // No stray temporary files are left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(ConfigTest, AFileOverTheLimitIsReadInPartAndNeverCutByASave) {
  // The settings the file begins with, then a long line, then a group.
  const auto File = [](size_t size) {
    const std::string head = "[界面]\n主题=Paper\n[位置]\nX=7\nY=8\n[其他]\n长=";
    const std::string tail = "\n[选项]\n显示时钟=0\n";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
  };
  // The saves add 17 bytes, 15 for the line 是否固定=1 and 2 for turning X=7 into X=500, so 100 bytes
  // of room are enough. With one byte over, only the closing line feed lies past the limit, yet
  // the last setting is expected not to count.
  const struct {
    const char* name;
    size_t size;
    bool whole;
  } cases[] = {
      {"room for the saves below the limit", KivoConfig::kMaxFileBytes - 100, true},
      {"one byte over", KivoConfig::kMaxFileBytes + 1, false},
      {"twenty megabytes", 20u << 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = File(c.size);
    WriteFile(file, original);
    int told = 0;
    KivoConfig config(name());
    config.OnFileTooLarge([&] { ++told; });
    EXPECT_EQ(config.m_theme, "Paper");
    EXPECT_EQ(config.m_x, 7);
    EXPECT_EQ(config.m_showClock, c.whole ? 0 : 1) << "the group past the limit";
    config.m_fixed = 1;
    config.m_x = 500;
    EXPECT_EQ(config.SaveFixed(), c.whole);
    EXPECT_EQ(config.SavePosition(), c.whole);
    config.ReloadAppearance();
    // The file was read before the function was given, then two saves were refused and the
    // appearance was reloaded; all this makes one notice.
    EXPECT_EQ(told, c.whole ? 0 : 1) << "told once";
    if (c.whole) {
      const KivoConfig saved(name());
      EXPECT_EQ(saved.m_x, 500);
      EXPECT_EQ(saved.m_fixed, 1);
      EXPECT_GE(std::filesystem::file_size(file), original.size()) << "a save wrote back less than it read";
    } else {
      // EXPECT_EQ would print both texts on a failure, up to twenty megabytes each.
      EXPECT_TRUE(ReadFile(file) == original) << "the file was changed";
    }
  }
}

TEST_F(ConfigTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A folder in the file's place, and a named pipe, which must not hang the
  // program either.
  std::filesystem::create_directory(file);
  {
    KivoConfig c(name());
    EXPECT_EQ(c.m_theme, "Default");
    EXPECT_FALSE(c.SaveFixed());
    EXPECT_TRUE(std::filesystem::is_directory(file));
  }
  std::filesystem::remove(file);
  // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
  // here does.
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  KivoConfig c(name());
  EXPECT_EQ(c.m_theme, "Default");
  EXPECT_FALSE(c.SaveFixed());
  EXPECT_TRUE(std::filesystem::is_fifo(file));
}

// The clock hands its dialogs copies to change: a copy's settings are its
// own, but it saves to the same file and tells what the file tells to the
// functions the clock gave, once for all copies.
TEST_F(ConfigTest, ACopyHasItsOwnSettingsButTheSameFileAndNotices) {
  WriteFile(file, "[界面]\n主题=../elsewhere\n[位置]\nX=1\n");
  KivoConfig clock(name());
  const KivoConfig early = clock;  // made before the functions are given
  std::vector<std::string> told;
  int failed = 0;
  clock.OnRefusedTheme([&](const wxString& theme) { told.push_back(theme.utf8_string()); });
  clock.OnSaveFailed([&] { ++failed; });
  // The theme was refused while reading, before this function was given; the notice is held and
  // delivered as soon as it is.
  EXPECT_EQ(told, std::vector<std::string>{"../elsewhere"});

  KivoConfig copy = clock;
  copy.m_x = 9;
  copy.m_fixed = 1;
  EXPECT_EQ(clock.m_x, 1);
  EXPECT_EQ(clock.m_fixed, 0);
  ASSERT_TRUE(copy.SavePosition());
  EXPECT_EQ(ReadFile(file), "[界面]\n主题=../elsewhere\n[位置]\nX=9\nY=0\n");
  EXPECT_EQ(copy.FileName(), name());

  copy.ReloadAppearance();
  EXPECT_EQ(copy.m_theme, "Default");
  EXPECT_EQ(told.size(), 1u) << "told again through a copy";

  chmod(file.c_str(), 0444);
  // early was copied before the functions were given, yet its failed save is counted: the
  // functions are shared among copies, not copied with the settings.
  EXPECT_FALSE(early.SaveFixed());
  EXPECT_FALSE(copy.SaveFixed());
  chmod(file.c_str(), 0644);
  EXPECT_EQ(failed, 2);
}
