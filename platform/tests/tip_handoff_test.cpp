/*
 * Plays both sides of the hand-over in one process. HandOverTipGroups returns environment changes,
 * Apply makes them here, and TakeTipGroups reads the bytes back from the file or the pieces. Apply
 * has to come between the two, since the reading side learns of a hand-over only through the
 * environment. The channel folder lies in a temporary directory, so a test can plant files in it,
 * change its mode or put a file in its place.
 */
#include "platform/tip_handoff.h"

#include "platform/channel_folder.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>

using namespace kivo::platform;
using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

class TipHandoffTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& name : m_set) ::unsetenv(name.c_str());
  }

  // The environment changes as the started pop-up would see them.
  void Apply(const std::vector<std::string>& env) {
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
        continue;
      }
      // Noted so that TearDown clears it again. "KIVO_TIP_GROUPS=3" splits at 15 into the name and
      // the value "3".
      m_set.push_back(e.substr(0, eq));
      ::setenv(m_set.back().c_str(), e.c_str() + eq + 1, 1);
    }
  }

  std::vector<std::string> Files() {
    std::vector<std::string> names;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }

  TempDir runtime;
  const std::string folder = runtime / "KivoClock";
  std::vector<std::string> m_set;
};

// Bytes(3) is two heading lines, "3 abc" and a newline, 23 bytes in all. The letters run from a to
// z and over again, so a lost or swapped piece changes the text.
std::string Bytes(size_t n) {
  std::string s = "KivoTip 1\n@14:00\n" + std::to_string(n) + " ";
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s + "\n";
}

}  // namespace

TEST_F(TipHandoffTest, AFileOfItsOwnReadOnceAndRemoved) {
  // Too much for one read of 64 KiB or for one environment piece.
  const std::string bytes = Bytes(300000);
  std::string file;
  Apply(HandOverTipGroups(bytes, &file, folder));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(FolderOf(file), folder);
  struct stat st;
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Only its name travels.
  EXPECT_STREQ(std::getenv(kTipGroupsFileVariable), fs::path(file).filename().c_str());

  std::string read;
  ASSERT_TRUE(TakeTipGroups(read, folder));
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(TakeTipGroups(read, folder)) << "read twice";

  // Two hand-overs never share a file.
  std::string a, b;
  HandOverTipGroups(bytes, &a, folder);
  HandOverTipGroups(bytes, &b, folder);
  EXPECT_NE(a, b);
}

TEST_F(TipHandoffTest, NothingButAFileOfThisUserInTheFolderIsRead) {
  ASSERT_TRUE(PrepareChannelFolder(folder));
  WriteFile(runtime / "tip-text-outside", Bytes(3));
  const struct {
    const char* name;
    std::function<void(const std::string&)> plant;
  } cases[] = {
      {"../tip-text-outside", nullptr},
      {"tip-block", [](const std::string& p) { WriteFile(p, Bytes(3)); }},
      {"tip-text-readable", [](const std::string& p) { WriteFile(p, Bytes(3)), ::chmod(p.c_str(), 0644); }},
      {"tip-text-link", [&](const std::string& p) { fs::create_symlink(runtime / "tip-text-outside", p); }},
      {"tip-text-folder", [](const std::string& p) { fs::create_directory(p); }},
      {"tip-text-absent", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The planted folder gets 0700, which passes the test of the mode bits, so it is the
    // regular-file check that turns it down.
    if (c.plant) {
      c.plant(folder + "/" + c.name);
      ::chmod((folder + "/" + c.name).c_str(), fs::is_directory(folder + "/" + c.name) ? 0700 : 0644);
    }
    ScopedEnv name(kTipGroupsFileVariable, c.name);
    std::string read;
    EXPECT_FALSE(TakeTipGroups(read, folder));
    EXPECT_TRUE(read.empty());
  }
  EXPECT_TRUE(fs::exists(runtime / "tip-text-outside"));
  // A folder others may write to is not trusted either.
  std::string file;
  Apply(HandOverTipGroups(Bytes(3), &file, folder));
  ASSERT_FALSE(file.empty());
  ::chmod(folder.c_str(), 0777);
  std::string read;
  // The folder is checked before the file is opened or removed, so the same hand-over can still be
  // taken once the mode is back at 0700.
  EXPECT_FALSE(TakeTipGroups(read, folder));
  ::chmod(folder.c_str(), 0700);
  EXPECT_TRUE(TakeTipGroups(read, folder));
}

TEST_F(TipHandoffTest, WithoutAFolderTheEnvironmentCarriesItInPieces) {
  // No channel folder can be made where a file stands in its way.
  WriteFile(folder, "");
  // These make one, two and eight pieces: 128 * 1024 letters come to 131097 bytes with the
  // heading, just over the 131008 of one piece.
  for (const size_t n : {size_t(10), size_t(128 * 1024), size_t(900 * 1024)}) {
    SCOPED_TRACE(n);
    const std::string bytes = Bytes(n);
    std::string file = "x";
    const std::vector<std::string> env = HandOverTipGroups(bytes, &file, folder);
    EXPECT_TRUE(file.empty());
    // The 1 is the string's closing zero. A full piece comes to 18 + 131008 + 1 = 131027 bytes,
    // under 131072.
    for (const std::string& e : env) EXPECT_LT(e.size() + 1, 128u * 1024) << "over the kernel's limit";
    Apply(env);
    std::string read;
    ASSERT_TRUE(TakeTipGroups(read, folder));
    EXPECT_EQ(read, bytes);
  }
  // Past what a new program's environment takes, nothing goes: the pop-up
  // shows the block's shortened text.
  Apply(HandOverTipGroups(Bytes(kEnvironmentMaxBytes + 1), nullptr, folder));
  std::string read;
  EXPECT_FALSE(TakeTipGroups(read, folder));
  // A missing piece spoils the whole.
  Apply(HandOverTipGroups(Bytes(300000), nullptr, folder));
  ::unsetenv((std::string(kTipGroupsVariable) + "_2").c_str());
  // The 300025 bytes made three pieces; reading stops at the second, which is gone.
  EXPECT_FALSE(TakeTipGroups(read, folder));
}

TEST_F(TipHandoffTest, OnlyOldHandOverFilesAreSwept) {
  std::string old, fresh;
  HandOverTipGroups(Bytes(3), &old, folder);
  HandOverTipGroups(Bytes(3), &fresh, folder);
  const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
  ASSERT_EQ(::utime(old.c_str(), &hourAgo), 0);
  WriteFile(folder + "/other", "");
  ::utime((folder + "/other").c_str(), &hourAgo);
  // Only the first file meets both conditions: its 3600 s are over the limit of 600 and its name
  // has the prefix. The fresh one fails on age, "other" on its name.
  SweepTipGroupFiles(folder, 600);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(folder + "/other"));
}
