// Installing into a temporary prefix and starting the clock through the
// launcher, as the application menu does.

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Gives the command's exit code, or -1 when the shell could not be started or was ended by a
// signal.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a fixture of its own, and so a fresh install and an empty home that no other test
// has touched.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Shell("cmake --install " KIVO_BUILD_DIR " --prefix " + prefix() + " > " +
                    (tmp / "install.log") + " 2>&1"),
              0)
        << ReadFile(tmp / "install.log");
    fs::create_directories(tmp / "home/run");
    // The XDG rules want the runtime directory open to its owner alone.
    fs::permissions(tmp / "home/run", fs::perms::owner_all);
  }

  std::string prefix() const { return tmp / "usr"; }
  // The XDG default for user data below HOME. It applies because Launch passes an empty
  // XDG_DATA_HOME, which counts as unset.
  std::string workFolder() const { return tmp / "home/.local/share/kivo"; }

  std::unique_ptr<ChildProcess> Launch() {
    return std::make_unique<ChildProcess>(
        prefix() + "/bin/kivo", std::vector<std::string>{}, tmp.path(),
        std::vector<std::pair<std::string, std::string>>{
            {"HOME", tmp / "home"}, {"XDG_RUNTIME_DIR", tmp / "home/run"}, {"XDG_DATA_HOME", ""}});
  }

  // Polls until a window matches or the process ends, and gives 0 if none was found. An empty
  // title matches any window; of several matches the last one listed wins.
  unsigned long WindowOf(ChildProcess& p, const std::string& title) {
    unsigned long found = 0;
    WaitFor([&] {
      for (unsigned long w : probe.WindowsOfPid(p.pid()))
        if (title.empty() || probe.Title(w) == title) found = w;
      return found != 0 || !p.Running();
    });
    return found;
  }

  TempDir tmp;
  X11Probe probe;
};

}  // namespace

TEST_F(InstallTest, PutsEverythingInItsStandardPlaceAndPassesTheValidators) {
  // Expectations rather than assertions, so one missing file does not hide the others; the trace
  // names the path.
  for (const char* path :
       {"bin/kivo", "lib/kivo/KivoClock", "lib/kivo/KivoTip", "lib/kivo/KivoNTP",
        "share/kivo/Skin/Default/ClockSkin.xml", "share/kivo/Skin/Paper/TipSkin.xml",
        "share/kivo/Repeater/head.wav", "share/kivo/Repeater/bs23.wav", "share/kivo/NTP.dat",
        "share/icons/hicolor/16x16/apps/kivo.png", "share/icons/hicolor/256x256/apps/kivo.png",
        "share/applications/org.example.kivo.desktop", "share/metainfo/org.example.kivo.metainfo.xml",
        "share/locale/zh_TW/LC_MESSAGES/kivo.mo", "share/locale/ja/LC_MESSAGES/kivo.mo",
        "share/locale/en/LC_MESSAGES/kivo.mo"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fs::exists(prefix() + "/" + path));
  }
  // A validator that is not installed fails the test too, as the shell then returns 127.
  EXPECT_EQ(Shell("desktop-file-validate " + prefix() + "/share/applications/org.example.kivo.desktop"), 0);
  EXPECT_EQ(Shell("appstreamcli validate --no-net " + prefix() +
                  "/share/metainfo/org.example.kivo.metainfo.xml > /dev/null"),
            0);
  // The catalogs' names and summaries are merged in.
  const std::string desktop = ReadFile(prefix() + "/share/applications/org.example.kivo.desktop");
  EXPECT_NE(desktop.find("Name[ja]=Kivoカレンダー時計"), std::string::npos) << desktop;
  // Only the presence of this key is checked, not its text.
  EXPECT_NE(desktop.find("Comment[zh_TW]="), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("Name[en]=Kivo Desktop Clock"), std::string::npos) << desktop;
  const std::string metainfo = ReadFile(prefix() + "/share/metainfo/org.example.kivo.metainfo.xml");
  EXPECT_NE(metainfo.find("<summary xml:lang=\"ja\">"), std::string::npos) << metainfo;
}

TEST_F(InstallTest, TheLauncherPreparesTheWorkingFolderAndKeepsTheUsersFiles) {
  // A user's edited theme and settings from an earlier version.
  fs::create_directories(workFolder() + "/Skin/Default");
  // Written before the launch so that the launcher meets a Skin folder that already exists but
  // holds only this one file.
  WriteFile(workFolder() + "/Skin/Default/ClockSkin.xml",
            "<ApplictionConfig><背景图片>mine.png</背景图片></ApplictionConfig>");
  WriteFile(workFolder() + "/KivoConfig.ini", "[界面]\n主题=Paper\n");

  auto clock = Launch();
  ASSERT_NE(WindowOf(*clock, "Kivo日历时钟"), 0u) << "no clock through the launcher";
  // readlink adds no terminating zero; the cleared array and the byte held back from its size
  // supply one.
  char cwd[PATH_MAX] = {};
  ASSERT_GT(readlink(("/proc/" + std::to_string(clock->pid()) + "/cwd").c_str(), cwd, sizeof cwd - 1), 0);
  // Both sides are resolved because the temporary folder may be reached through a symbolic link,
  // while /proc shows the real path.
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(workFolder()));
  // Skin was there before the launch, so this holds only if the shipped themes are merged into an
  // existing folder.
  EXPECT_TRUE(fs::exists(workFolder() + "/Skin/Paper/ClockSkin.xml")) << "shipped themes were not added";
  EXPECT_TRUE(fs::exists(workFolder() + "/Repeater/head.wav"));
  EXPECT_NE(ReadFile(workFolder() + "/Skin/Default/ClockSkin.xml").find("mine.png"), std::string::npos)
      << "the user's theme was overwritten";
  // The whole file is compared, so neither the launcher nor the started clock may have rewritten
  // it by now.
  EXPECT_EQ(ReadFile(workFolder() + "/KivoConfig.ini"), "[界面]\n主题=Paper\n");
  // Autostart records the launcher, so a login starts the clock the same way.
  EXPECT_NE(ReadFile("/proc/" + std::to_string(clock->pid()) + "/environ")
                .find("KIVO_LAUNCHER=" + prefix() + "/bin/kivo"),
            std::string::npos);

  // A second launch finds the running clock, says so and ends.
  auto second = Launch();
  // Any title will do, since the search covers the second process and not the clock already
  // running.
  const unsigned long box = WindowOf(*second, "");
  ASSERT_NE(box, 0u);
  // A message box, titled with the program's name.
  EXPECT_EQ(probe.Title(box), "Kivo日历时钟");
  // The main window bears the same title, so the type is what tells a message box from a second
  // clock.
  EXPECT_EQ(probe.Atoms(box, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  const Rect r = probe.Geometry(box);
  // The pointer goes over the box first so that the key press reaches it, and the pause gives the
  // focus time to follow.
  probe.MoveMouse(r.x + r.width / 2, r.y + r.height / 2);
  SleepMs(300);
  probe.PressKey("Return");
  // Any result but -1000 passes, so the exit code of the second launch is left open.
  EXPECT_NE(second->Wait(8000), -1000);
  EXPECT_TRUE(clock->Running());
}

TEST_F(InstallTest, TheDebianPackageDeclaresItsDependenciesAndIsLintianClean) {
  const std::string out = tmp / "deb";
  // cpack reads its configuration from the current directory, hence the cd; -B keeps the package
  // out of the build folder.
  ASSERT_EQ(Shell("cd " KIVO_BUILD_DIR " && cpack -G DEB -B " + out + " > " + (tmp / "cpack.log") + " 2>&1"),
            0)
      << ReadFile(tmp / "cpack.log");
  std::string deb;
  // cpack may leave working folders beside the package, so the extension picks it out. If none
  // matches, the name stays empty and the next assertion stops the test.
  for (const auto& e : fs::directory_iterator(out))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty());
  // Joined by && so that one exit code covers both listings.
  ASSERT_EQ(Shell("dpkg-deb --field " + deb + " Depends > " + (tmp / "depends") + " && dpkg-deb --contents " +
                  deb + " > " + (tmp / "contents")),
            0);
  const std::string depends = ReadFile(tmp / "depends");
  // Matched as parts of the field, so version suffixes do not matter: "libsqlite3" is also found
  // in "libsqlite3-0".
  for (const char* dep :
       {"libwxgtk3.2", "libsqlite3", "libtinyxml", "libsdl2-mixer", "libicu", "fonts-noto-cjk"}) {
    SCOPED_TRACE(dep);
    EXPECT_NE(depends.find(dep), std::string::npos) << depends;
  }
  const std::string contents = ReadFile(tmp / "contents");
  // The listing gives paths relative to the root, with a leading "./".
  for (const char* path : {"./usr/bin/kivo", "./usr/share/applications/org.example.kivo.desktop",
                           "./usr/share/doc/kivo/copyright", "./usr/share/doc/kivo/changelog.gz",
                           "./usr/share/man/man1/kivo.1.gz"}) {
    SCOPED_TRACE(path);
    EXPECT_NE(contents.find(path), std::string::npos);
  }
  // What a packager would see: no errors and no warnings (binaries stripped,
  // copyright, changelog, extended description, manual page).
  EXPECT_EQ(Shell("lintian --fail-on error,warning " + deb + " > " + (tmp / "lintian.log") + " 2>&1"), 0)
      << ReadFile(tmp / "lintian.log");
}
