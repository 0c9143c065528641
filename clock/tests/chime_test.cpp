// The hourly chime of the real clock program, run at a chosen wall time
// (libfaketime) with SDL's disk audio driver recording what it plays.

#include "platform/endpoint.h"
#include "tests/support/audio_support.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace kivo::test;
using kivo::platform::SendResult;
using kivo::platform::SendResultToClock;
using Clock = std::chrono::steady_clock;
using namespace std::string_literals;

namespace {

// Every sound file of a run has its own tone, so that the output tells which
// files played: a wrong hour or a 12-hour dial shows up as a wrong tone.
const std::vector<Tone> kTones = {{"head", 400},  {"bs01", 600},  {"bs14", 900},  {"bs15", 1300},
                                  {"bs13", 1800}, {"bs12", 2400}, {"bs00", 3000}, {"bs23", 3600}};
constexpr double kHeadSeconds = 1.5;  // long enough to ask the clock while it plays
constexpr double kHourSeconds = 0.7;

struct ChimeSetup {
  std::string startTime;  // fake wall time at start, local
  std::string ini;        // settings file, empty for none
  std::string driver = "disk";
  std::string delayMs = "1";  // SDL_DISKAUDIODELAY: 1 fast, 23 about real time
  bool headFile = true;
  std::string hourFileBytes;  // replaces bs14.wav when not empty

  ChimeSetup Ini(const std::string& text) const {
    return Changed([&](ChimeSetup& s) { s.ini = text; });
  }
  ChimeSetup Driver(const std::string& name) const {
    return Changed([&](ChimeSetup& s) { s.driver = name; });
  }
  ChimeSetup RealPace() const {
    return Changed([](ChimeSetup& s) { s.delayMs = "23"; });
  }
  ChimeSetup NoLeadIn() const {
    return Changed([](ChimeSetup& s) { s.headFile = false; });
  }
  ChimeSetup HourFile(const std::string& bytes) const {
    return Changed([&](ChimeSetup& s) { s.hourFileBytes = bytes; });
  }

 private:
  template <class F>
  ChimeSetup Changed(F change) const {
    ChimeSetup s = *this;
    change(s);
    return s;
  }
};

ChimeSetup At(const std::string& startTime) {
  ChimeSetup s;
  s.startTime = startTime;
  return s;
}

std::string AsanOptions() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return options && *options ? std::string(options) + ":" : std::string();
}

class ClockRun {
 public:
  explicit ClockRun(const ChimeSetup& run) : m_endpointEnv("XDG_RUNTIME_DIR", m_runtime.path()) {
    PrepareWorkingFolder(m_work.path());
    const std::string repeater = m_work / "Repeater";
    std::filesystem::create_directory(repeater);
    for (const Tone& t : kTones) {
      if (t.name == "head" && !run.headFile) continue;
      const double seconds = t.name == "head" ? kHeadSeconds : kHourSeconds;
      WriteFile(repeater + "/" + t.name + ".wav", ToneWav(t.frequency, seconds));
    }
    if (!run.hourFileBytes.empty()) WriteFile(repeater + "/bs14.wav", run.hourFileBytes);
    if (!run.ini.empty()) WriteFile(m_work / "KivoConfig.ini", run.ini);

    m_started = Clock::now();
    m_child =
        std::make_unique<ChildProcess>(ProgramPath("KivoClock"), std::vector<std::string>{}, m_work.path(),
                                       std::vector<std::pair<std::string, std::string>>{
                                           {"LD_PRELOAD", KIVO_LIBFAKETIME},
                                           {"FAKETIME", "@" + run.startTime},
                                           {"TZ", "UTC"},
                                           {"HOME", m_home.path()},
                                           {"XDG_RUNTIME_DIR", m_runtime.path()},
                                           {"SDL_AUDIODRIVER", run.driver},
                                           {"SDL_DISKAUDIOFILE", Output()},
                                           {"SDL_DISKAUDIODELAY", run.delayMs},
                                           // A sanitizer build accepts libfaketime loaded ahead of it.
                                           {"ASAN_OPTIONS", AsanOptions() + "verify_asan_link_order=0"},
                                       });
  }

  std::string Output() const { return m_work / "speaker.raw"; }
  std::vector<ToneRun> Heard() const { return HeardTones(ReadFile(Output()), kTones); }
  bool Running() { return m_child->Running(); }
  // The exit code, or -signal, once the clock has ended.
  int Ended() { return m_child->Wait(0); }
  // Whether the clock's GUI thread answers its endpoint.
  bool Answers() { return SendResultToClock(0, 5000) == SendResult::Ok; }

  bool WaitUntilAnswering() {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && Running()) {
      if (Answers()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Waits until this much time has passed since the start (the fake clock
  // runs from the start time at the real pace).
  void SleepUntilElapsed(std::chrono::milliseconds elapsed) {
    std::this_thread::sleep_until(m_started + elapsed);
  }

  // Waits until the sound device was opened and closed again: the recording
  // exists and has stopped growing.
  bool WaitForRecordingToEnd(std::chrono::seconds timeout) {
    const auto end = Clock::now() + timeout;
    std::uintmax_t lastSize = 0;
    auto stableSince = Clock::now();
    while (Clock::now() < end) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(Output(), ec);
      if (ec || size != lastSize) {
        lastSize = ec ? 0 : size;
        stableSince = Clock::now();
      } else if (size > 0 && Clock::now() - stableSince > std::chrono::milliseconds(1500)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  TempDir m_work;
  TempDir m_home;
  TempDir m_runtime;
  ScopedEnv m_endpointEnv;
  Clock::time_point m_started;
  std::unique_ptr<ChildProcess> m_child;
};

std::string Names(const std::vector<ToneRun>& heard) {
  std::string s;
  for (const ToneRun& r : heard) s += (s.empty() ? "" : " ") + r.name;
  return s;
}

int Windows(double seconds) {
  return static_cast<int>(seconds * 50 + 0.5);
}

}  // namespace

TEST(Chime, LeadInThenTheHourWhileTheClockKeepsAnswering) {
  // Recorded at about the real pace, so that the chime takes a while.
  ClockRun clock(At("2024-03-07 13:59:57").RealPace());
  ASSERT_TRUE(clock.WaitUntilAnswering());

  // While the lead-in plays, the clock's window thread still does its work.
  const auto end = Clock::now() + std::chrono::seconds(20);
  std::vector<ToneRun> heard;
  while (Clock::now() < end) {
    heard = clock.Heard();
    if (!heard.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(Names(heard), "head") << Describe(heard);
  EXPECT_TRUE(clock.Answers());
  EXPECT_EQ(Names(clock.Heard()), "head") << "the chime had ended before the clock answered";

  ASSERT_TRUE(clock.WaitForRecordingToEnd(std::chrono::seconds(20)));
  heard = clock.Heard();
  ASSERT_EQ(Names(heard), "head bs14") << Describe(heard);
  EXPECT_NEAR(heard[0].windows, Windows(kHeadSeconds), 2) << Describe(heard);
  EXPECT_NEAR(heard[1].windows, Windows(kHourSeconds), 2) << Describe(heard);
  EXPECT_TRUE(clock.Running());
}

TEST(Chime, PlaysTheSoundsOfTheHourThatBegins) {
  const struct {
    const char* name;
    ChimeSetup run;
    std::string expected;
  } cases[] = {
      {"midnight is hour 00", At("2024-03-07 23:59:57"), "head bs00"},
      {"hidden clock", At("2024-03-07 13:59:57").Ini("[选项]\n显示时钟=0\n"), "head bs14"},
      {"missing lead-in", At("2024-03-07 13:59:57").NoLeadIn(), "bs14"},
      {"broken hour sound", At("2024-03-07 13:59:57").HourFile("RIFF\x10\0\0\0WAVEjunkjunkjunk"s), "head"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockRun clock(c.run);
    ASSERT_TRUE(clock.WaitUntilAnswering());
    ASSERT_TRUE(clock.WaitForRecordingToEnd(std::chrono::seconds(30)));
    const auto heard = clock.Heard();
    EXPECT_EQ(Names(heard), c.expected) << Describe(heard);
    EXPECT_TRUE(clock.Answers());
  }
}

TEST(Chime, SilentWhenOffOrStartedWithinTheFullHour) {
  const struct {
    const char* name;
    ChimeSetup run;
  } cases[] = {
      {"chime off", At("2024-03-07 13:59:57").Ini("[选项]\n整点报时=0\n")},
      // Minute 0 is under way at the start, and 14:01 is no full hour.
      {"started at 14:00:57", At("2024-03-07 14:00:57")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClockRun clock(c.run);
    ASSERT_TRUE(clock.WaitUntilAnswering());
    clock.SleepUntilElapsed(std::chrono::seconds(7));  // a few seconds past the minute
    EXPECT_TRUE(clock.Answers());
    EXPECT_FALSE(FileExists(clock.Output())) << Describe(clock.Heard());
  }
}

TEST(Chime, WithoutASoundDeviceTheClockKeepsRunning) {
  ClockRun clock(At("2024-03-07 13:59:57").Driver("nonexistent"));
  ASSERT_TRUE(clock.WaitUntilAnswering());
  clock.SleepUntilElapsed(std::chrono::seconds(7));
  ASSERT_TRUE(clock.Running()) << "the clock ended with " << clock.Ended();
  EXPECT_TRUE(clock.Answers());
}
