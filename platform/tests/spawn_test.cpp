/*
 * Starts a generated shell script through SpawnDetached and checks what the new process sees: its
 * own path, its arguments, its working directory and whether an open descriptor leaked into it.
 * The script writes these as zero-separated fields to a file, which the test splits and compares.
 * The other tests cover programs that cannot start and the lookup of companions beside the running
 * program.
 */
#include "platform/spawn.h"
#include "platform/launch.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>

using namespace kivo::platform;
using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Splits NUL-terminated fields.
std::vector<std::string> Fields(const std::string& bytes) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\0', pos);
    // The last field may lack its zero byte, as the script's final "open" or "closed" does.
    if (end == std::string::npos) end = bytes.size();
    out.push_back(bytes.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

}  // namespace

TEST(Spawn, StartsTheProgramWithItsArgumentsAsTheyAreWithoutAShell) {
  TempDir dir;
  // The script writes to a relative path, so "out" appears here only if it inherited this working
  // directory.
  ScopedCwd cwd(dir.path());
  fs::create_directories(dir / "program folder");
  const std::string program = dir / "program folder/Kivo Tip";
  // Held open without close-on-exec: the program must not inherit it.
  const int leaked = ::open(program.c_str(), O_RDONLY | O_CREAT, 0600);
  ASSERT_GE(leaked, 3);
  // $$ is the script's own process id, so it looks for the leaked descriptor among its own. The
  // final sleep keeps it running while the test checks for children, so a child that had merely
  // finished cannot hide the result.
  WriteFile(program,
            "#!/bin/sh\n"
            "{ printf '%s\\000' \"$0\" \"$@\"; pwd -P; printf '\\000';\n"
            "  if [ -e /proc/$$/fd/" +
                std::to_string(leaked) +
                " ]; then printf open; else printf closed; fi\n"
                "} > out.tmp\nmv out.tmp out\nsleep 1\n");
  fs::permissions(program, fs::perms::owner_all);

  const std::vector<std::string> args = {"Paper 主题", "/Option", "$(touch pwned)", "*",
                                         "a\"b'c;d|e", "",        "line\nbreak"};
  ASSERT_TRUE(SpawnDetached(program, args));
  ASSERT_TRUE(WaitFor([&] { return FileExists(dir / "out"); }));
  // Not a child of ours: nothing to wait for, nothing left as a zombie.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  std::vector<std::string> expected = {program};
  expected.insert(expected.end(), args.begin(), args.end());
  // pwd -P prints the path with links resolved, hence canonical(), and ends it with a newline that
  // becomes part of the field.
  expected.push_back(fs::canonical(dir.path()).string() + "\n");
  expected.push_back("closed");
  EXPECT_EQ(Fields(ReadFile(dir / "out")), expected);
  // This file would exist if a shell had run the argument "$(touch pwned)".
  EXPECT_FALSE(FileExists(dir / "pwned"));
  ::close(leaked);
}

TEST(Spawn, ReportsAProgramThatCannotStart) {
  TempDir dir;
  WriteFile(dir / "not-executable", "#!/bin/sh\n");
  // A missing file, a file without execute permission and a folder all fail at exec time, and that
  // failure has to reach the caller as false.
  EXPECT_FALSE(SpawnDetached(dir / "absent", {}));
  EXPECT_FALSE(SpawnDetached(dir / "not-executable", {"x"}));
  EXPECT_FALSE(SpawnDetached(dir.path(), {}));
}

TEST(Spawn, CompanionsAreLookedUpBesideTheRunningProgram) {
  // equivalent() compares the files themselves, so a path spelled differently or through a link
  // still matches.
  EXPECT_TRUE(fs::equivalent(ExecutablePath(), "/proc/self/exe"));
  EXPECT_TRUE(fs::equivalent(ExecutableFolder() + "/kivo_platform_launch_tests", "/proc/self/exe"));
  EXPECT_FALSE(StartCompanion("no-such-companion", {}));
}
