// Sound output through SDL's disk audio driver: what is played is what the
// driver records.

#include "platform/sound.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>

using namespace kivo::test;
using kivo::platform::SoundOutput;

namespace {

// Whether SDL's library is mapped into this process now.
bool SdlMapped() {
  // The map is read afresh on each call, so the answer follows the library as it comes and goes.
  return ReadFile("/proc/self/maps").find("libSDL2-2.0") != std::string::npos;
}

const std::vector<Tone> kTones = {{"low", 500}, {"high", 1500}};

// Points SDL at its disk driver before a test body makes any SoundOutput. The members are built in
// order: dir comes first, since the recording's path is taken from it.
class SoundTest : public ::testing::Test {
 protected:
  // To be called once the SoundOutput is gone, which is why the callers give the output a scope of
  // its own.
  std::string Record() const { return ReadFile(dir / "out.raw"); }

  TempDir dir;
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", dir / "out.raw"};
  ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
};

}  // namespace

TEST_F(SoundTest, PlaysEachFileWholeOneAfterTheOther) {
  WriteFile(dir / "low.wav", ToneWav(500, 0.5));
  WriteFile(dir / "high.wav", ToneWav(1500, 0.3, 44100, 2));
  EXPECT_FALSE(SdlMapped()) << "loaded before any sound played";
  {
    SoundOutput out;
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(SdlMapped());
    EXPECT_TRUE(out.PlayToEnd(dir / "low.wav"));
    EXPECT_TRUE(out.PlayToEnd(dir / "high.wav"));
  }
  EXPECT_FALSE(SdlMapped()) << "kept after the last sound";
  const auto heard = HeardTones(Record(), kTones);
  ASSERT_EQ(heard.size(), 2u) << Describe(heard);
  EXPECT_EQ(heard[0].name, "low");
  // A window works out at 20 ms: 0.5 s gives 25 here and 0.3 s gives 15 below, and 2 more or fewer
  // are let pass.
  EXPECT_NEAR(heard[0].windows, 25, 2) << Describe(heard);
  EXPECT_EQ(heard[1].name, "high");
  EXPECT_NEAR(heard[1].windows, 15, 2) << Describe(heard);
}

TEST_F(SoundTest, UnplayableFileIsSilentAndTheNextOnePlays) {
  const std::string wav = ToneWav(500, 0.2);
  // The write flag tells the missing file from the empty one, whose bytes are the same. The last
  // case keeps 20 bytes of the header, too few to reach the "data" mark at byte 36.
  const struct {
    const char* name;
    bool write;
    std::string bytes;
  } cases[] = {
      {"missing", false, ""},
      {"empty", true, ""},
      {"not a sound", true, "this is no RIFF file at all, just text"},
      {"header only", true, wav.substr(0, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir / "bad.wav";
    std::remove(bad.c_str());
    if (c.write) WriteFile(bad, c.bytes);
    WriteFile(dir / "high.wav", ToneWav(1500, 0.2));
    {
      SoundOutput out;
      ASSERT_TRUE(out.IsOpen());
      EXPECT_FALSE(out.PlayToEnd(bad));
      EXPECT_TRUE(out.PlayToEnd(dir / "high.wav"));
    }
    const auto heard = HeardTones(Record(), kTones);
    ASSERT_EQ(heard.size(), 1u) << Describe(heard);
    EXPECT_EQ(heard[0].name, "high");
  }
}

// A named pipe, a device or a file too large for any chime is refused at
// once: nothing waits for a writer, nothing is read into memory.
TEST_F(SoundTest, WhatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  const std::string wav = ToneWav(500, 0.2);
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
      {"a 1 GB file of a header that says so, and silence",
       [&wav](const std::string& p) {
         std::string head = wav.substr(0, 44);
         ASSERT_EQ(head.substr(36, 4), "data");
         // Stores v lowest byte first, as RIFF has it: (1u << 30) - 8 is 0x3FFFFFF8 and goes in as
         // F8 FF FF 3F.
         const auto put32 = [&head](size_t at, uint32_t v) {
           for (int i = 0; i < 4; ++i) head[at + i] = static_cast<char>(v >> (8 * i));
         };
         // The RIFF size leaves out the first 8 bytes, the data size all 44 of the header. Both
         // then agree with the file's length, so the header gives no other reason to refuse it.
         put32(4, (1u << 30) - 8);
         put32(40, (1u << 30) - 44);
         WriteFile(p, head);
         // Lengthens the file with a hole, which reads as zeros without a gigabyte being written.
         ASSERT_EQ(::truncate(p.c_str(), 1ll << 30), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = dir / "bad.wav";
    // mkfifo and symlink fail on a name that exists, so the file of the round before has to go
    // first.
    std::remove(bad.c_str());
    c.make(bad);
    auto out = std::make_unique<SoundOutput>();
    ASSERT_TRUE(out->IsOpen());
    // Shared with the thread, which outlives this function when it is detached; bad is copied into
    // it for the same reason.
    auto played = std::make_shared<std::promise<bool>>();
    std::future<bool> result = played->get_future();
    std::thread player([played, o = out.get(), bad] { played->set_value(o->PlayToEnd(bad)); });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Left playing (the device with it): the suite cannot go on.
      player.detach();
      out.release();
      FAIL() << "the chime waited on its file or played it";
    }
    player.join();
    EXPECT_FALSE(result.get());
  }
}

TEST(SoundWithoutDevice, StaysClosedPlaysNothingAndLetsTheNextOneOpen) {
  TempDir dir;
  WriteFile(dir / "low.wav", ToneWav(500, 0.2));
  {
    ScopedEnv driver{"SDL_AUDIODRIVER", "nonexistent"};
    SoundOutput out;
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.PlayToEnd(dir / "low.wav"));
    // A closed output does not hold up the next one.
    ScopedEnv disk{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", dir / "out.raw"};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
    // Opens while the closed output still exists, and after the driver variable has changed from
    // "nonexistent" to "disk".
    SoundOutput next;
    ASSERT_TRUE(next.IsOpen());
    EXPECT_TRUE(next.PlayToEnd(dir / "low.wav"));
  }
  const auto heard = HeardTones(ReadFile(dir / "out.raw"), kTones);
  ASSERT_EQ(heard.size(), 1u) << Describe(heard);
  EXPECT_EQ(heard[0].name, "low");
}
