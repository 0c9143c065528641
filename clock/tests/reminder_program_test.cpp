// Reminders from end to end: KivoClock runs at a chosen wall time (only for
// itself, through libfaketime), fires a group on its minute and hands it to
// the pop-up program.

#include "clock/tests/program_run.h"
#include "core/tip_skin.h"
#include "tests/support/x11_probe.h"
#include "ui/tip_picture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

class ReminderProgramTest : public ::testing::Test, protected ClockProgram {
 protected:
  void SetUp() override {
    if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
  }

  X11Probe probe;
};

}  // namespace

TEST_F(ReminderProgramTest, AGroupFiresOnItsMinuteAndTheNextOneFollows) {
  // A theme with a blank in its name reaches the pop-up as one argument.
  fs::copy(work / "Skin/Default", work / "Skin/My Theme", fs::copy_options::recursive);
  WriteFile(work / "KivoConfig.ini", "[界面]\n主题=My Theme\n");
  const std::string marker = home / "program-ran";
  WriteFile(home / "touch.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > " + marker + "\n");
  fs::permissions(home / "touch.sh", fs::perms::owner_all);
  AddRows({
      Row(0, "2024-03-07", "14:00", 0, 0, wxS("开会 in room 'B'")),
      Row(2, "2024-03-07", "14:00", 10000, 0, wxS("交周报")),  // Thursdays
      Row(1, "2024-03-07", "14:00", 1, 1, "\"" + wxString::FromUTF8(home / "touch.sh") + "\" a $HOME"),
      Row(3, "2024-03-07", "14:00", 8, 0, wxS("not today")),
      Row(1, "2024-03-01", "14:01", 1, 0, wxS("喝水")),
  });
  auto clock = StartAt(WithStandIns(), "2024-03-07 13:59:56");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-0"); }, 20000))
      << "the 14:00 group did not fire";

  EXPECT_EQ(ReadFile(home / "tip-args-0"), "My Theme\n");
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-0")),
            wxS("1、开会 in room 'B'\n2、交周报\n(提醒时间: 14:00)"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(marker); }, 5000)) << "the program reminder did not run";
  EXPECT_EQ(ReadFile(marker), "a|$HOME|") << "arguments passed without any shell";

  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-1"); }, 70000))
      << "the next group did not fire";
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-1")), wxS("喝水\n(提醒时间: 14:01)"));
  EXPECT_FALSE(FileExists(home / "tip-block-2")) << "a group fired twice";
  EXPECT_TRUE(clock->Running());
}

TEST_F(ReminderProgramTest, RemindersKeepFiringAcrossMidnight) {
  AddRows({Row(1, "2024-01-01", "00:00", 1, 0, wxS("新的一天")),
           Row(1, "2024-01-01", "23:59", 1, 0, wxS("睡觉"))});
  auto clock = StartAt(WithStandIns(), "2024-03-07 23:58:57");
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-0"); }, 20000));
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-0")), wxS("睡觉\n(提醒时间: 23:59)"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(home / "tip-block-1"); }, 70000))
      << "nothing fired at midnight";
  EXPECT_EQ(BlockText(ReadFile(home / "tip-block-1")), wxS("新的一天\n(提醒时间: 00:00)"));
}

TEST_F(ReminderProgramTest, ThePopUpShowsTheTextPlaysAndClosesOnItsButton) {
  AddRows({Row(0, "2024-03-07", "14:00", 0, 0, wxS("给妈妈打电话"))});
  auto clock = StartAt(ProgramPath("KivoClock"), "2024-03-07 13:59:57");
  unsigned long popup = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto w = probe.FindWindows("您有一个提醒");
        if (!w.empty()) popup = w.front();
        return popup != 0;
      },
      20000))
      << "no pop-up";
  SleepMs(500);
  const Rect g = probe.Geometry(popup);

  // What the pop-up must look like, composed here from the same skin and text.
  ScopedCwd inWork(work.path());  // the skin loads relative to the working folder
  const KivoTipSkin skin("Default");
  EXPECT_EQ(g.width, skin.m_bgWidth);
  EXPECT_EQ(g.height, skin.m_bgHeight);
  const kivo::TipPicture expected = kivo::ComposeTip(skin, wxS("给妈妈打电话\n(提醒时间: 14:00)"));
  int compared = 0, differing = 0;
  const auto compare = [&] {
    const auto shown = probe.Grab(g);
    compared = differing = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const uint32_t want =
            reinterpret_cast<const uint32_t*>(expected.picture.Data() + y * expected.picture.Stride())[x];
        if ((want >> 24) != 255) continue;  // without a compositor only opaque pixels are exact
        ++compared;
        differing += (want & 0xFFFFFF) != shown[static_cast<size_t>(y) * g.width + x];
      }
    return differing < compared / 100;
  };
  WaitFor(compare, 5000);  // drawn once it has mapped
  EXPECT_GT(compared, 1000);
  EXPECT_LT(differing, compared / 100) << "the pop-up does not show the reminder's text";

  const std::string audio = home / "audio.raw";
  EXPECT_TRUE(WaitFor([&] { return fs::exists(audio) && fs::file_size(audio) > 100000; })) << "no music";
  probe.Click(g.x + skin.m_buttonX + 5, g.y + skin.m_buttonY + 5);
  EXPECT_TRUE(WaitFor([&] { return probe.FindWindows("您有一个提醒").empty(); }))
      << "the button did not close it";
  EXPECT_TRUE(clock->Running());
}
