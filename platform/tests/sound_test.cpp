// Sound output through SDL's disk audio driver: what is played is what the
// driver records.

#include "platform/sound.h"
#include "tests/support/audio_support.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace kivo::test;
using kivo::platform::SoundOutput;

namespace {

// Whether SDL's library is mapped into this process now.
bool SdlMapped() {
  // The kernel lists each mapped library by path in this file, so the name appears only while SDL
  // is loaded.
  return ReadFile("/proc/self/maps").find("libSDL2-2.0") != std::string::npos;
}

const std::vector<Tone> kTones = {{"low", 500}, {"high", 1500}};

// The variables steer SDL to write its output to a file in dir, so dir has to be declared before
// them.
class SoundTest : public ::testing::Test {
 protected:
  std::string Record() const { return ReadFile(dir / "out.raw"); }

  TempDir dir;
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", dir / "out.raw"};
  ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
};

}  // namespace

TEST_F(SoundTest, PlaysEachFileWholeOneAfterTheOther) {
  WriteFile(dir / "low.wav", ToneWav(500, 0.5));
  // The second file has another sample rate and two channels, so the output has to cope with a
  // change of format between files.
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
  // Half a second gives 25 windows and 0.3 s gives 15, so a window is 20 ms. The margin of 2
  // allows for the edges of a tone.
  EXPECT_NEAR(heard[0].windows, 25, 2) << Describe(heard);
  EXPECT_EQ(heard[1].name, "high");
  EXPECT_NEAR(heard[1].windows, 15, 2) << Describe(heard);
}

TEST_F(SoundTest, UnplayableFileIsSilentAndTheNextOnePlays) {
  const std::string wav = ToneWav(500, 0.2);
  // The last row cuts a real file after 20 bytes, so it starts like a sound but has no samples.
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
    // Clears the file of the round before, so the "missing" row really has none.
    std::remove(bad.c_str());
    if (c.write) WriteFile(bad, c.bytes);
    WriteFile(dir / "high.wav", ToneWav(1500, 0.2));
    {
      SoundOutput out;
      ASSERT_TRUE(out.IsOpen());
      EXPECT_FALSE(out.PlayToEnd(bad));
      // The same output is used after the failure, which shows that a bad file does not close it.
      EXPECT_TRUE(out.PlayToEnd(dir / "high.wav"));
    }
    const auto heard = HeardTones(Record(), kTones);
    // Exactly one tone: the bad file adds nothing, and the record of an earlier round is not
    // carried over.
    ASSERT_EQ(heard.size(), 1u) << Describe(heard);
    EXPECT_EQ(heard[0].name, "high");
  }
}

TEST(SoundWithoutDevice, StaysClosedPlaysNothingAndLetsTheNextOneOpen) {
  TempDir dir;
  WriteFile(dir / "low.wav", ToneWav(500, 0.2));
  {
    // No driver has this name, so opening the device fails.
    ScopedEnv driver{"SDL_AUDIODRIVER", "nonexistent"};
    SoundOutput out;
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.PlayToEnd(dir / "low.wav"));
    // A closed output does not hold up the next one.
    ScopedEnv disk{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv file{"SDL_DISKAUDIOFILE", dir / "out.raw"};
    ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
    // Opened while the failed output still exists, so a failed one must not keep anything the next
    // needs.
    SoundOutput next;
    ASSERT_TRUE(next.IsOpen());
    EXPECT_TRUE(next.PlayToEnd(dir / "low.wav"));
  }
  const auto heard = HeardTones(ReadFile(dir / "out.raw"), kTones);
  ASSERT_EQ(heard.size(), 1u) << Describe(heard);
  EXPECT_EQ(heard[0].name, "low");
}
