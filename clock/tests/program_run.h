#pragma once
// KivoClock run whole, as its own process, for the tests that watch it from
// outside: a working folder and home of its own, a wall time of the test's
// choosing (libfaketime, for the clock alone), a stand-in pop-up that records
// what the clock handed it, and the clock's endpoint.

#include "core/remind/task_store.h"
#include "platform/shared_block.h"
#include "platform/unique_fd.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace kivo::test {

// Where the build found it (clock/tests/CMakeLists.txt).
constexpr char kFakeTimeLibrary[] = KIVO_LIBFAKETIME_MT;

using Environment = std::vector<std::pair<std::string, std::string>>;

inline TaskRecord Row(int dateType, const char* date, const char* time, int every, int type,
                      const wxString& content) {
  TaskRecord r;
  r.dateType = dateType;
  r.taskDate = date;
  r.taskTime = time;
  r.every = every;
  r.taskType = type;
  r.taskContent = content;
  return r;
}

// The block's text as a stand-in pop-up copied it: UTF-16LE up to the zero.
inline wxString BlockText(const std::string& raw) {
  wxString out;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    const char16_t u = static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8;
    if (!u) break;
    out += wxUniChar(u);
  }
  return out;
}

// The clock window of the program (0 when none comes up, or it ends first).
inline unsigned long ClockWindowOf(X11Probe& probe, ChildProcess& p) {
  unsigned long found = 0;
  WaitFor(
      [&] {
        for (unsigned long w : probe.WindowsOfPid(p.pid()))
          if (probe.Title(w) == "Kivo日历时钟") found = w;
        return found != 0 || !p.Running();
      },
      20000);
  return found;
}

class ClockProgram {
 public:
  ClockProgram() {
    PrepareWorkingFolder(work.path());
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
  }

  void AddRows(const std::vector<TaskRecord>& rows) {
    TaskStore store(work / "Task.dat");
    for (const auto& r : rows) ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
  }

  // A copy of KivoClock beside stand-in companions: KivoTip records its
  // arguments and the shared block (or, when the clock had none, the text it
  // was handed in its environment), one pair of files per start, then runs
  // tipTail (a hung pop-up, say); KivoNTP, when given, is that script.
  std::string WithStandIns(const std::string& tipTail = "", const std::string& ntpScript = "") {
    const std::string bin = home / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(ProgramPath("KivoClock"), bin + "/KivoClock",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string h = home.path();
    // Renamed into place, so the test never reads a half-copied block; a lock
    // keeps the numbering whole should two pop-ups start together.
    WriteScript(bin + "/KivoTip",
                "exec 9>>" + h +
                    "/.tip-lock\nflock 9\n"
                    "n=$(ls " +
                    h +
                    " | grep -c '^tip-args')\n"
                    "printf '%s\\n' \"$@\" > " +
                    h +
                    "/tip-args-$n\n"
                    "if [ -n \"${KIVO_TIP_TEXT+set}\" ]; then printf '%s' \"$KIVO_TIP_TEXT\" > " +
                    h +
                    "/tip-text-$n; fi\n"
                    "cp \"${XDG_RUNTIME_DIR:-$HOME/.cache}/KivoClock/tip-block\" " +
                    h + "/.block-$n || : > " + h +
                    "/.block-$n\n"
                    "mv " +
                    h + "/.block-$n " + h +
                    "/tip-block-$n\n"
                    "exec 9>&-\n" +
                    tipTail);
    if (!ntpScript.empty()) WriteScript(bin + "/KivoNTP", ntpScript);
    return bin + "/KivoClock";
  }

  // What the stand-in pop-up recorded of its start number n ("" while none).
  std::string TipBlock(int n) const { return TipFile("tip-block-", n); }
  std::string TipArgs(int n) const { return TipFile("tip-args-", n); }
  // The text handed over in the environment ("" when there was none).
  std::string TipText(int n) const { return TipFile("tip-text-", n); }
  bool TipStarted(int n) const { return FileExists(home / ("tip-block-" + std::to_string(n))); }

  // The clock started with its home, its endpoint folder, SDL's disk audio
  // and extra (libfaketime's, say).
  std::unique_ptr<ChildProcess> Start(const std::string& program, const Environment& extra = {}) {
    Environment env = {{"HOME", home.path()},
                       {"XDG_RUNTIME_DIR", home / "run"},
                       {"SDL_AUDIODRIVER", "disk"},
                       {"SDL_DISKAUDIOFILE", home / "audio.raw"},
                       {"SDL_DISKAUDIODELAY", "1"}};
    env.insert(env.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(program, std::vector<std::string>{}, work.path(), env);
  }

  // Starts at this local wall time and runs on from there at the real pace.
  std::unique_ptr<ChildProcess> StartAt(const std::string& program, const std::string& wallTime) {
    return Start(program, {{"LD_PRELOAD", kFakeTimeLibrary},
                           {"FAKETIME", "@" + wallTime},
                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
  }

  // The clock's wall time, in UTC, as the real time plus an offset that the
  // test sets through a file libfaketime reads on every call: it moves for
  // the clock and for every program it starts alike.
  void SetWallTime(time_t wall) {
    const std::string file = home / "faketime";
    WriteFile(file + ".new", std::to_string(wall - std::time(nullptr)) + "\n");
    std::filesystem::rename(file + ".new", file);
  }
  std::unique_ptr<ChildProcess> StartOnWallTime(const std::string& program, time_t wall) {
    SetWallTime(wall);
    return Start(program, {{"LD_PRELOAD", kFakeTimeLibrary},
                           {"FAKETIME_TIMESTAMP_FILE", home / "faketime"},
                           {"FAKETIME_NO_CACHE", "1"},
                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                           {"TZ", "UTC"}});
  }

  std::string EndpointPath() const { return home / "run/KivoClock/clock.sock"; }
  std::string BlockPath() const { return home / "run/KivoClock/tip-block"; }

  // A connection to the clock's endpoint (invalid when none answers).
  platform::UniqueFd Connect() const { return platform::UniqueFd(ConnectUnixSocket(EndpointPath())); }

  // Sends raw bytes and returns the answer ("<no connect>" without an endpoint).
  std::string Exchange(const std::string& bytes, int timeoutSeconds = 10) const {
    return ExchangeOverSocket(EndpointPath(), bytes, timeoutSeconds);
  }
  std::string Answer(const std::string& line) const { return Exchange(line + "\n"); }

  TempDir work, home;

 private:
  static void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  std::string TipFile(const std::string& prefix, int n) const {
    const std::string path = home / (prefix + std::to_string(n));
    return FileExists(path) ? ReadFile(path) : std::string();
  }
};

}  // namespace kivo::test
