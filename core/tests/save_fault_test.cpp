// Every file the programs rewrite (settings, clock skin, tip skin) survives a
// save that fails part-way: what was there before is still there, byte for
// byte, and the next start reads it.

#include "core/config.h"
#include "core/skin.h"
#include "core/tip_skin.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Root writes into any folder through CAP_DAC_OVERRIDE; without it a folder
// without write permission stops root as it stops everyone else.
bool DropFolderOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
  return ::syscall(SYS_capset, &header, data) == 0;
}

// A save from start to end in a child process, under a fault that only the
// child suffers; whether the save reported success.
bool SaveInChild(const std::function<void()>& fault, const std::function<bool()>& save) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    fault();
    ::_exit(save() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
      << "the fault could not be made, or the save killed the program (status " << status << ")";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr rlim_t kDiskRoomBytes = 64;  // less than any of the files written

class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "Skin/T");
    CopyTree(DataDir() + "/Skin/Default", dir / "Skin/T");
    WriteFile(dir / "KivoConfig.ini", "[界面]\n主题=T\n缩放大小=1.5\n[位置]\nX=1\nY=2\n[其他]\n保留=原样\n");
  }
  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

}  // namespace

TEST_F(SaveFaultTest, AFailedSaveOfAnyFileLeavesTheOldOneWhole) {
  KivoConfig config(wxS("KivoConfig.ini"));
  config.m_x = 500;
  config.m_opacity = 99;
  KivoSkin skin;
  skin.Load("T");
  skin.m_regionCode = wxS("cht");
  skin.m_elements.pop_back();
  KivoTipSkin tip("T");
  tip.m_buttonText = wxS("好的");

  const struct {
    const char* name;
    std::string file;
    std::function<bool()> save;
  } savers[] = {
      {"settings: options", dir / "KivoConfig.ini", [&] { return config.SaveOptions(); }},
      {"settings: position", dir / "KivoConfig.ini", [&] { return config.SavePosition(); }},
      {"clock skin", dir / "Skin/T/ClockSkin.xml", [&] { return skin.Save(); }},
      {"tip skin", dir / "Skin/T/TipSkin.xml", [&] { return tip.Save(); }},
  };
  const struct {
    const char* name;
    std::function<void(const std::string& file)> before;
    std::function<void()> inChild;
  } faults[] = {
      {"full disk", [](const std::string&) {},
       [] {
         rlimit small{};
         ::getrlimit(RLIMIT_FSIZE, &small);
         small.rlim_cur = kDiskRoomBytes;
         ::setrlimit(RLIMIT_FSIZE, &small);
       }},
      {"read-only folder",
       [](const std::string& file) { ::chmod(fs::path(file).parent_path().c_str(), 0555); },
       [] {
         if (::geteuid() == 0 && !DropFolderOverride()) ::_exit(2);
       }},
      {"read-only file", [](const std::string& file) { ::chmod(file.c_str(), 0444); }, [] {}},
  };

  for (const auto& s : savers) {
    const std::string folder = fs::path(s.file).parent_path().string();
    const std::string original = ReadFile(s.file);
    const auto listing = Listing(folder);
    for (const auto& f : faults) {
      SCOPED_TRACE(std::string(s.name) + ", " + f.name);
      f.before(s.file);
      EXPECT_FALSE(SaveInChild(f.inChild, s.save)) << "the save claims success";
      ::chmod(folder.c_str(), 0755);
      ::chmod(s.file.c_str(), 0644);
      EXPECT_EQ(ReadFile(s.file), original);
      EXPECT_EQ(Listing(folder), listing) << "a temporary file was left behind";
    }
    // The same save without a fault does replace the file, so each fault
    // above is what stopped it.
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(SaveInChild([] {}, s.save));
    const std::string saved = ReadFile(s.file);
    EXPECT_NE(saved, original);
    EXPECT_GT(saved.size(), kDiskRoomBytes);
  }
}
