// KivoClock as a program with a theme it cannot fully use: a background
// that is missing, broken, a named pipe, a device or a huge file, and theme
// names that point outside "Skin". The clock must come up at once, stay
// visible and say once what is wrong.

#include "tests/support/child_process.h"
#include "tests/support/notification_server.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kDesktop = 0x1060C0;

class ThemeFileProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(notices.Ready());
    PrepareWorkingFolder(work.path());
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    probe.SetDesktopColour(kDesktop);
  }

  std::unique_ptr<ChildProcess> Start() {
    return std::make_unique<ChildProcess>(ProgramPath("KivoClock"), std::vector<std::string>{}, work.path(),
                                          std::vector<std::pair<std::string, std::string>>{
                                              {"HOME", home.path()}, {"XDG_RUNTIME_DIR", home / "run"}});
  }

  // The clock's window once its endpoint answers, which it does only after
  // the theme was read: 0 when that took long or the clock ended.
  unsigned long UpAndAnswering(ChildProcess& p) {
    const auto start = std::chrono::steady_clock::now();
    const bool answered = WaitFor(
        [&] {
          return ExchangeOverSocket(home / "run/KivoClock/clock.sock", "1124 1126\n") == "OK\n" ||
                 !p.Running();
        },
        20000);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(answered && p.Running()) << "the clock did not come up";
    EXPECT_LT(took, 8.0) << "the clock was held up";
    unsigned long found = 0;
    for (unsigned long w : probe.WindowsOfPid(p.pid()))
      if (probe.Title(w) == "Kivo日历时钟") found = w;
    return found;
  }

  // Notices whose text is this one.
  int Told(const std::string& text) {
    const std::vector<ReceivedNotice> received = notices.Received();
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [&](const ReceivedNotice& n) { return n.body == text; }));
  }

  void Quit(ChildProcess& p) {
    p.Kill(SIGTERM);
    p.Wait(8000);
  }

  NotificationServer notices;
  TempDir work, home;
  X11Probe probe;
};

}  // namespace

TEST_F(ThemeFileProgramTest, AThemeWithoutAUsablePictureShowsItsTextsOnAPanelAndSaysSoOnce) {
  const struct {
    const char* what;
    std::function<void(const std::string& picture)> make;
  } cases[] = {
      {"missing", [](const std::string& p) { fs::remove(p); }},
      {"not a picture", [](const std::string& p) { WriteFile(p, "no PNG here"); }},
      {"a named pipe",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       }},
      {"a link to /dev/zero",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_symlink("/dev/zero", p);
       }},
      {"a 16 GB file behind a proper PNG start",
       [](const std::string& p) {
         const std::string png = ReadFile(p);
         WriteFile(p, png.substr(0, 33));
         ASSERT_EQ(::truncate(p.c_str(), 16ll << 30), 0);
       }},
  };
  const std::string told = "主题“Broken”的背景图片无法使用，时钟的文字暂时显示在一块简单的底板上。";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work / "Skin/Broken");
    fs::copy(work / "Skin/Default", work / "Skin/Broken", fs::copy_options::recursive);
    fs::remove(work / "Skin/Broken/bg@2x.png");
    c.make(work / "Skin/Broken/bg.png");
    WriteFile(work / "KivoConfig.ini", "[界面]\n主题=Broken\n[位置]\nX=100\nY=100\n");
    const int toldBefore = Told(told);
    auto clock = Start();
    const unsigned long w = UpAndAnswering(*clock);
    ASSERT_NE(w, 0u);
    EXPECT_LT(PeakKb(clock->pid()), kProgramPeakLimitKb);
    // The Default skin's white time, 33 points bold, on a panel of its size.
    Rect g{};
    ASSERT_TRUE(WaitFor([&] {
      g = probe.Geometry(w);
      return g.width >= 150 && g.height >= 60;
    })) << "the clock is "
        << g.width << " x " << g.height;
    const auto light = [&] {
      const auto pixels = probe.Grab(g);
      return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
      });
    };
    EXPECT_TRUE(WaitFor([&] { return light() > 200; })) << "no text to be seen";
    EXPECT_TRUE(WaitFor([&] { return Told(told) == toldBefore + 1; })) << "the user was not told";
    Quit(*clock);
    EXPECT_EQ(Told(told), toldBefore + 1) << "told more than once";
  }
}

TEST_F(ThemeFileProgramTest, AThemeNameOutsideSkinFallsBackToDefaultAndSaysSo) {
  // A theme folder outside "Skin" that the names below would reach.
  const TempDir elsewhere;
  fs::copy(work / "Skin/Default", work / "outside", fs::copy_options::recursive);
  fs::copy(work / "Skin/Default", elsewhere / "theme", fs::copy_options::recursive);
  const std::string names[] = {"../outside", "../../" + work.path().substr(1) + "/outside",
                               elsewhere / "theme", ".."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    WriteFile(work / "KivoConfig.ini", "[界面]\n主题=" + name + "\n[位置]\nX=100\nY=100\n");
    const std::string told = "设置中的主题“" + name + "”不是文件夹 Skin 中的一个主题，已改用主题 Default。";
    auto clock = Start();
    const unsigned long w = UpAndAnswering(*clock);
    ASSERT_NE(w, 0u);
    // Default's own picture, 320 pixels wide.
    EXPECT_TRUE(WaitFor([&] { return probe.Geometry(w).width == 320; })) << probe.Geometry(w).width;
    EXPECT_TRUE(WaitFor([&] { return Told(told) == 1; })) << "the user was not told";
    Quit(*clock);
    EXPECT_EQ(Told(told), 1);
  }
}
