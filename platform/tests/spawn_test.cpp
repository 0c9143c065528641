#include "platform/spawn.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace kivo::platform;
using namespace kivo::test;

namespace {

bool WaitForFile(const std::string& path, int timeoutMs = 10000) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return FileExists(path);
}

}  // namespace

TEST(Spawn, CompanionsAreLookedForBesideTheRunningProgram) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(CompanionPath("KivoNTP"), (self.parent_path() / "KivoNTP").string());
}

TEST(Spawn, ArgumentsArriveAsTheyAreAndNobodyWaits) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  // Writes each argument NUL-terminated, then its parent's PID, then waits
  // a little before marking that it finished.
  const std::string script =
      "printf '%s\\0' \"$@\" > args.tmp && mv args.tmp args; echo $PPID > ppid; sleep 2; touch done";
  const std::vector<std::string> args = {"/NetTime", "pool ntp.org", "",    "$(touch pwned)",
                                         "*",        "a'b\"c;d|e",   "时间"};
  std::vector<std::string> all = {"-c", script, "sh"};
  all.insert(all.end(), args.begin(), args.end());
  ASSERT_TRUE(SpawnCompanion("/bin/sh", all));
  EXPECT_FALSE(FileExists(dir / "done")) << "the start waited for the program";
  ASSERT_TRUE(WaitForFile(dir / "args"));
  std::string expected;
  for (const auto& a : args) expected += a + '\0';
  EXPECT_EQ(ReadFile(dir / "args"), expected);
  EXPECT_FALSE(FileExists(dir / "pwned")) << "a shell interpreted an argument";

  // The program is not our child, so it cannot be left as our zombie.
  ASSERT_TRUE(WaitForFile(dir / "ppid"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(std::stoi(ReadFile(dir / "ppid")), ::getpid());
  ASSERT_TRUE(WaitForFile(dir / "done"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Spawn, AMissingProgramIsReportedNotFatal) {
  TempDir dir;
  EXPECT_FALSE(SpawnCompanion(dir / "KivoNTP", {"/NetTime", "x"}));
}
