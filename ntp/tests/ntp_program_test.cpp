// KivoNTP run as a program, as the clock starts it, on the test display.
// Every run goes through setpriv without CAP_SYS_TIME, so it can never set
// this machine's clock; the time service it falls back to is either absent
// or the test's own on the private session bus. Most runs report to a
// stand-in clock endpoint in this process, which records the codes; one
// test drives the real KivoClock.

#include "core/sntp.h"
#include "ntp/tests/fake_time_service.h"
#include "ntp/tests/test_ntp_server.h"
#include "platform/endpoint.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using namespace kivo::test;
using namespace kivo::sntp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint64_t kCapSysTime = 1ull << 25;

// setpriv's arguments that start a program without the right to set the
// clock. Root drops it from the bounding set; a normal user cannot, and
// cannot gain it either once new privileges are barred (no file
// capabilities on exec).
const std::vector<std::string>& WithoutClockRight() {
  static const std::vector<std::string> args =
      ::geteuid() == 0
          ? std::vector<std::string>{"--bounding-set=-sys_time", "--inh-caps=-sys_time",
                                     "--ambient-caps=-sys_time"}
          : std::vector<std::string>{"--no-new-privs", "--inh-caps=-sys_time", "--ambient-caps=-sys_time"};
  return args;
}

// Where a process started through setpriv as above holds CAP_SYS_TIME or
// could gain it, by its own /proc/self/status; empty when it cannot.
std::string SysTimeCapabilities() {
  std::string cmd = "setpriv";
  for (const auto& a : WithoutClockRight()) cmd += " " + a;
  cmd += " cat /proc/self/status";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "setpriv did not run";
  std::string found, seen;
  bool noNewPrivs = false;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    unsigned long long v = 0;
    char name[16];
    int flag = 0;
    if (std::sscanf(line, "Cap%3s:\t%llx", name, &v) == 2) {
      seen += name;
      // A bounding set that still holds it matters only where exec may grant it.
      if (v & kCapSysTime) found += std::string(name) + " ";
    } else if (std::sscanf(line, "NoNewPrivs:\t%d", &flag) == 1) {
      noNewPrivs = flag == 1;
    }
  }
  const int status = ::pclose(p);
  if (status != 0 || seen != "InhPrmEffBndAmb") return "setpriv failed: " + seen;
  if (noNewPrivs && ::geteuid() != 0 && found == "Bnd ") found.clear();
  return found;
}

Reply Good(int delayMs, Reply::From from = Reply::From::Server) {
  return {delayMs, [](const Bytes& req) { return GoodAnswer(req); }, from};
}

// An answer proper in every field but its time.
Reply At(int delayMs, uint64_t stamp) {
  return {delayMs, [stamp](const Bytes& req) { return AnswerAt(req, stamp); }};
}

constexpr uint64_t k2040 = uint64_t{123010304u} << 32;  // 2040-01-01 00:00:00 UTC, in era 1
constexpr uint64_t k1970 = uint64_t{2208988800u} << 32;

struct Result {
  int code;
  Clock::time_point at;
};

class NtpProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ASSERT_TRUE(server->Bound()) << server->BindError();
    static const std::string held = SysTimeCapabilities();
    ASSERT_EQ(held, "") << "runs would keep the right to set the clock";
    const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The time service is looked for on the private session bus, never on
    // the system bus; without one, at an address where no bus listens.
    timeBus = session && *session ? session : "unix:path=" + home.path() + "/no-bus";
  }

  // A clock endpoint of the test's own that records the codes it receives.
  void StandInClock() {
    ASSERT_TRUE(endpoint.Start(
        [this](int code) {
          std::lock_guard<std::mutex> lock(mutex);
          results.push_back({code, Clock::now()});
        },
        [](std::function<void()> fn) { std::thread(std::move(fn)).detach(); }));
  }

  std::vector<Result> Results() {
    std::lock_guard<std::mutex> lock(mutex);
    return results;
  }

  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const Result& r : Results()) codes.push_back(r.code);
    return codes;
  }

  std::vector<std::pair<std::string, std::string>> Env() {
    return {{"HOME", home.path()}, {"XDG_RUNTIME_DIR", runtime}, {"KIVO_TIMEDATE_BUS_ADDRESS", timeBus}};
  }

  // Starts a program of ours without the right to set the clock.
  std::unique_ptr<ChildProcess> StartWithoutClockRight(const std::string& program,
                                                       const std::vector<std::string>& args,
                                                       const std::string& cwd) {
    std::vector<std::string> all = WithoutClockRight();
    all.push_back(ProgramPath(program));
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>("/usr/bin/setpriv", all, cwd, Env());
  }

  std::unique_ptr<ChildProcess> StartNtp(const std::vector<std::string>& args) {
    return StartWithoutClockRight("KivoNTP", args, home.path());
  }

  void Renew() {
    server = std::make_unique<TestNtpServer>();
    ASSERT_TRUE(server->Bound()) << server->BindError();
  }

  // Waits for a message box of the process, checks its caption, and
  // dismisses it as a user would (no window manager: focus follows the
  // pointer).
  void AnswerMessage(ChildProcess& p, const std::string& caption) {
    unsigned long box = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          for (unsigned long w : probe.WindowsOfPid(p.pid())) box = w;
          return box != 0 || !p.Running();
        },
        10000));
    ASSERT_NE(box, 0u) << "no message box";
    EXPECT_EQ(probe.Title(box), caption);
    SleepMs(300);
    const Rect r = probe.Geometry(box);
    probe.MoveMouse(r.x + r.width / 2, r.y + r.height / 2);
    probe.PressKey("Return");
    EXPECT_EQ(p.Wait(10000), 0) << "did not end after its message";
  }

  // Runs to the end, failing if a window ever shows.
  int RunWithoutWindow(ChildProcess& p, int timeoutMs) {
    bool window = false;
    WaitFor(
        [&] {
          window = window || !probe.WindowsOfPid(p.pid()).empty();
          return !p.Running();
        },
        timeoutMs);
    EXPECT_FALSE(window) << "a window appeared";
    return p.Wait(1000);
  }

  TempDir home;
  std::string runtime = home.path() + "/run";
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime};
  std::string timeBus;
  std::unique_ptr<TestNtpServer> server = std::make_unique<TestNtpServer>();
  kivo::platform::ClockEndpoint endpoint;
  std::mutex mutex;
  std::vector<Result> results;
  X11Probe probe;
};

}  // namespace

TEST_F(NtpProgramTest, WithoutTheRightAndWithoutTimeServiceAnAnswerGivesSetFailedAndSilenceNoAnswer) {
  StandInClock();
  const struct {
    const char* what;
    std::vector<Reply> replies;
    int code;
    double atLeast, below;  // seconds from the request to the result
  } rows[] = {
      {"answer at once", {Good(0)}, NETTIME_SET_FAILED, 0.0, 15.0},
      {"answer after 3.5 s", {Good(3500)}, NETTIME_SET_FAILED, 3.5, 15.0},
      {"no answer", {}, NETTIME_NO_ANSWER, 4.9, 15.0},
      {"answer only from another port", {Good(0, Reply::From::OtherPort)}, NETTIME_NO_ANSWER, 4.9, 15.0},
      {"only absurd answers: transmit 0, 2040-01-01, 1970-01-01",
       {At(0, 0), At(0, k2040), At(0, k1970)},
       NETTIME_NO_ANSWER,
       4.9,
       15.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Renew();
    {
      std::lock_guard<std::mutex> lock(mutex);
      results.clear();
    }
    server->Serve(row.replies);
    auto ntp = StartNtp({"/NetTime", server->Name()});
    EXPECT_EQ(RunWithoutWindow(*ntp, 30000), 0) << "the clock did not take the result";
    const auto got = Results();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, row.code);
    ASSERT_EQ(server->Requests().size(), 1u);
    const double took = std::chrono::duration<double>(got[0].at - server->FirstRequestAt()).count();
    EXPECT_GE(took, row.atLeast);
    EXPECT_LT(took, row.below);
  }
}

TEST_F(NtpProgramTest, TheTimeServiceSetsTheClockWhenTheProgramMayNot) {
  // run-in-x11.sh gives every run one.
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "no private session bus";
  StandInClock();
  const struct {
    const char* what;
    FakeTimeService::Answer answer;
    int code;
  } rows[] = {
      {"service sets the time", FakeTimeService::Answer::Success, NETTIME_SET_OK},
      {"service refuses: automatic synchronisation is on", FakeTimeService::Answer::AutomaticSyncOn,
       NETTIME_SET_FAILED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Renew();
    {
      std::lock_guard<std::mutex> lock(mutex);
      results.clear();
    }
    FakeTimeService service(timeBus, row.answer);
    ASSERT_TRUE(service.Ready());
    server->Serve({Good(0)});
    auto ntp = StartNtp({"/NetTime", server->Name()});
    EXPECT_EQ(RunWithoutWindow(*ntp, 30000), 0);
    EXPECT_EQ(Codes(), std::vector<int>{row.code});
    const auto calls = service.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The server's time is this machine's: the clock is moved by (almost) nothing.
    EXPECT_LT(std::llabs(calls[0].usecUtc), 10000) << "moved by " << calls[0].usecUtc << " us";
    EXPECT_TRUE(calls[0].relative);
    EXPECT_TRUE(calls[0].interactive);
  }
}

TEST_F(NtpProgramTest, AnyOtherCommandLineEndsSilentlyAndNoneAsksWhy) {
  StandInClock();
  server->Serve({Good(0)});
  const std::vector<std::vector<std::string>> silent = {
      {"/NetTime"},
      {"/nettime", server->Name()},
      {"NetTime", server->Name()},
      {server->Name(), "/NetTime"},
      {"/NetTime", server->Name(), server->Name()},
  };
  for (const auto& args : silent) {
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
    auto ntp = StartNtp(args);
    EXPECT_EQ(RunWithoutWindow(*ntp, 15000), 0);
  }
  auto bare = StartNtp({});
  AnswerMessage(*bare, "提示：");
  EXPECT_TRUE(Codes().empty());
  EXPECT_TRUE(server->Requests().empty()) << "a request went out";
}

TEST_F(NtpProgramTest, AnEmptyServerNameReportsNoAnswerWithoutSending) {
  StandInClock();
  server->Serve({Good(0)});
  auto ntp = StartNtp({"/NetTime", ""});
  EXPECT_EQ(RunWithoutWindow(*ntp, 15000), 0);
  EXPECT_EQ(Codes(), std::vector<int>{NETTIME_NO_ANSWER});
  EXPECT_TRUE(server->Requests().empty());
}

TEST_F(NtpProgramTest, ASecondRunWhileOneWaitsIsTurnedAway) {
  StandInClock();
  server->Serve({});
  auto first = StartNtp({"/NetTime", server->Name()});
  ASSERT_TRUE(WaitFor([&] { return !server->Requests().empty(); }, 10000)) << "the first run sent nothing";
  EXPECT_TRUE(FileExists(home / ("KivoClockNet-" + wxGetUserId().ToStdString())));
  auto second = StartNtp({"/NetTime", server->Name()});
  AnswerMessage(*second, "提示：");
  EXPECT_EQ(first->Wait(15000), 0);
  EXPECT_EQ(Codes(), std::vector<int>{NETTIME_NO_ANSWER}) << "only the first reports";
  EXPECT_EQ(server->Requests().size(), 1u);
}

TEST_F(NtpProgramTest, WithoutTheClockItRefusesToRun) {
  server->Serve({Good(0)});
  auto ntp = StartNtp({"/NetTime", server->Name()});
  AnswerMessage(*ntp, "提示：");
  EXPECT_TRUE(server->Requests().empty()) << "a request went out";
}

TEST_F(NtpProgramTest, TheClocksMenuCommandSetsTheTimeAndTheClockTakesTheResult) {
  // run-in-x11.sh gives every run one.
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "no private session bus";
  TempDir work;
  PrepareWorkingFolder(work.path());
  WriteFile(work / "KivoConfig.ini", "[位置]\nX=100\nY=100\n[选项]\nNTP=" + server->Name() + "\n");
  FakeTimeService service(timeBus, FakeTimeService::Answer::Success);
  ASSERT_TRUE(service.Ready());
  server->Serve({Good(0)});
  // The clock runs without the right too, and so does every program it starts.
  auto clock = StartWithoutClockRight("KivoClock", {}, work.path());
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long w : probe.WindowsOfPid(clock->pid()))
          if (probe.Title(w) == "Kivo日历时钟") window = w;
        return window != 0 || !clock->Running();
      },
      10000));
  ASSERT_NE(window, 0u) << "no clock";
  SleepMs(500);
  const Rect g = probe.Geometry(window);
  // Right-click the clock and choose "校时(&S)" by its mnemonic.
  probe.Click(g.x + g.width / 2, g.y + g.height / 2, 3);
  SleepMs(700);
  probe.PressKey("s");
  ASSERT_TRUE(WaitFor([&] { return !server->Requests().empty(); }, 10000))
      << "no request from the saved server";
  ASSERT_TRUE(WaitFor([&] { return !service.Calls().empty(); }, 15000)) << "the time was not set";
  EXPECT_LT(std::llabs(service.Calls()[0].usecUtc), 10000);

  // Run by hand against the real clock, the tool ends only once the clock
  // has taken its result.
  Renew();
  server->Serve({Good(0)});
  auto ntp = StartNtp({"/NetTime", server->Name()});
  EXPECT_EQ(ntp->Wait(30000), 0) << "the clock did not take the result";
  EXPECT_EQ(service.Calls().size(), 2u);
  EXPECT_TRUE(clock->Running());
  EXPECT_EQ(probe.WindowsOfPid(clock->pid()).size(), 1u) << "the clock showed a dialog";
}
