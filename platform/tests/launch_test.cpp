/*
 * Starts programs through StartCompanion and StartProgram and checks which arguments arrive. The
 * program is a small shell script that writes its arguments, each with its length, to a file named
 * in an environment variable. The fixture waits for that file and parses it back into a list to
 * compare with what was passed. The tests also check that starting a program leaves the caller no
 * child process to reap.
 */
#include "platform/launch.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace kivo::platform;
using namespace kivo::test;

namespace {

// Writes each argument it gets as "<bytes>:<argument>\n" to $KIVO_PROBE_OUT,
// whole or not at all.
constexpr char kProbe[] =
    "#!/bin/sh\n"
    "out=\"$KIVO_PROBE_OUT\"\n"
    ": > \"$out.part\"\n"
    "for a in \"$@\"; do printf '%s:%s\\n' \"${#a}\" \"$a\" >> \"$out.part\"; done\n"
    "mv \"$out.part\" \"$out\"\n";

// Arguments a shell would turn into something else.
const std::vector<std::string> kTrickyArguments = {
    "Default Theme", "$HOME", "a;b", "`id`", "$(id)", "*", "", "x\"y'z", "two\nlines", "中文", "-e",
};

// The length in front lets an argument hold colons and newlines of its own. For "3:a;b\n" the
// colon is at 1 and the length is 3, so "a;b" is taken and pos moves to 1+1+3+1 = 6, the end. An
// empty argument arrives as "0:\n" and is kept.
std::vector<std::string> ParseProbeOutput(const std::string& out) {
  std::vector<std::string> args;
  size_t pos = 0;
  while (pos < out.size()) {
    const size_t colon = out.find(':', pos);
    if (colon == std::string::npos) break;
    const size_t n = std::stoul(out.substr(pos, colon - pos));
    args.push_back(out.substr(colon + 1, n));
    pos = colon + 1 + n + 1;
  }
  return args;
}

class LaunchTest : public ::testing::Test {
 protected:
  // The order matters: out is built from dir, and probeOut hands out to the started program.
  TempDir dir;
  std::string out = dir / "argv";
  ScopedEnv probeOut{"KIVO_PROBE_OUT", out};

  // ASSERT_EQ needs a function returning void, and on failure it leaves only this helper, not the
  // calling test.
  static void WriteProbe(const std::string& path, mode_t mode = 0755) {
    WriteFile(path, kProbe);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  // The arguments the probe got, once it has finished.
  std::vector<std::string> ProbeArguments() {
    // The program is no child of the test, so it cannot be waited for and its file is polled
    // instead. The script renames the finished file into place, so once it exists it is complete.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!FileExists(out) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(FileExists(out)) << "the program did not run";
    return ParseProbeOutput(ReadFile(out));
  }

  static bool NoChildLeft() {
    int status;
    // With WNOHANG, waitpid() gives 0 for a child still running and a process id for a finished
    // one. Only -1 with ECHILD means there is no child at all.
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
  }
};

}  // namespace

TEST_F(LaunchTest, ACompanionGetsEachArgumentAsItIs) {
  // The probe has to lie in the test program's own folder, where companions are looked up. The
  // process id keeps runs at the same time apart.
  const std::string name = "kivo-probe-" + std::to_string(::getpid());
  const std::string path = ExecutableFolder() + "/" + name;
  WriteProbe(path);
  const bool started = StartCompanion(name, kTrickyArguments);
  EXPECT_TRUE(NoChildLeft()) << "nothing is left to reap";
  EXPECT_TRUE(started);
  // Without this check a failed start would cost the full 30 seconds of waiting.
  if (started) {
    EXPECT_EQ(ProbeArguments(), kTrickyArguments);
  }
  std::filesystem::remove(path);

  EXPECT_FALSE(StartCompanion("kivo-no-such-companion", {}));
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(LaunchTest, AnExecutableRunsWithItsWords) {
  // The blank in the path would split it in two if a shell saw it.
  const std::string path = dir / "my program";
  WriteProbe(path);
  ASSERT_TRUE(StartProgram(path, kTrickyArguments));
  EXPECT_TRUE(NoChildLeft());
  EXPECT_EQ(ProbeArguments(), kTrickyArguments);
}

TEST_F(LaunchTest, ABareNameIsFoundInPath) {
  TempDir bin;
  const std::string name = "kivo-probe-in-path";
  WriteProbe(bin / name);
  // The system folders stay in PATH because the script itself needs mv.
  ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
  ASSERT_TRUE(StartProgram(name, {"one two"}));
  EXPECT_EQ(ProbeArguments(), std::vector<std::string>({"one two"}));
}

TEST_F(LaunchTest, ADocumentOpensWithItsDefaultApplication) {
  // A private desktop: the probe is the default application for plain text.
  const std::string handler = dir / "handler";
  WriteProbe(handler);
  std::filesystem::create_directories(dir / "data/applications");
  std::filesystem::create_directories(dir / "config");
  // In Exec, %f stands for the file to open, so the probe gets the document's path as its
  // argument.
  WriteFile(
      dir / "data/applications/kivo-probe.desktop",
      "[Desktop Entry]\nType=Application\nName=Kivo probe\nExec=" + handler + " %f\nMimeType=text/plain;\n");
  WriteFile(dir / "config/mimeapps.list", "[Default Applications]\ntext/plain=kivo-probe.desktop\n");
  ScopedEnv data("XDG_DATA_HOME", dir / "data");
  ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KivoTest");
  // Points to a socket that does not exist, so no service of the running desktop session can take
  // over the opening.
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "no-bus"));

  const std::string note = dir / "note; $HOME.txt";
  WriteFile(note, "hello\n");
  ASSERT_TRUE(StartProgram(note, {"ignored"}));
  EXPECT_TRUE(NoChildLeft());
  // Only the document's path arrives: the words given to StartProgram are dropped for a document.
  EXPECT_EQ(ProbeArguments(), std::vector<std::string>({note}));
}

TEST_F(LaunchTest, NothingToStart) {
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"empty", ""},
      {"missing file", dir / "missing"},
      {"missing bare name", "kivo-no-such-program-anywhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(StartProgram(c.path, {}));
  }
  EXPECT_TRUE(NoChildLeft());
}
