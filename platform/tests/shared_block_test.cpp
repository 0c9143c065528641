/*
 * Checks the block of text that a clock writes to a file and a tip pop-up reads, from both sides.
 * A TipBlock creates and fills the file, ReadTipBlock reads it back, and the fixture looks at the
 * raw bytes and modes or plants files of its own. The tests cover the UTF-16 layout, cutting of
 * long texts, malformed blocks, and places that one or both sides must refuse. The same cutting is
 * checked for text handed over in an environment variable.
 */
#include "platform/shared_block.h"

#include "platform/channel_folder.h"
#include "platform/unique_fd.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace kivo::platform;
using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// A channel folder of the test's own, so that a clock running for this user
// keeps its block.
class SharedBlockTest : public ::testing::Test {
 protected:
  TempDir runtime;
  ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};
  const std::string folder = runtime / "KivoClock";
  const std::string path = folder + "/tip-block";

  // The raw bytes of the block, as another program would map them.
  std::string Bytes() {
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), kTipBlockBytes);
    return bytes;
  }

  // A block made by someone else, with the given bytes.
  void Plant(const std::string& bytes, mode_t mode = 0600) {
    // The old file is removed first, so its mode or a link in its place cannot affect the new one.
    // The modes are set by chmod because the umask can narrow those given at creation.
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    fs::remove(path);
    WriteFile(path, bytes);
    ::chmod(path.c_str(), mode);
  }

  // lstat() describes a link itself rather than its target. If the path is missing, the zeroed
  // struct gives mode 0, which matches no expected value.
  static mode_t Mode(const std::string& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
};

}  // namespace

TEST_F(SharedBlockTest, TheTipReadsWhatTheClockWrote) {
  EXPECT_EQ(TipBlockPath(), path);
  TipBlock block;
  ASSERT_TRUE(block.Create());
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(fs::file_size(path), kTipBlockBytes);

  const std::u16string text = u"开会\n(提醒时间: 14:00) \U0001F600";
  ASSERT_TRUE(block.Write(text));
  const std::string bytes = Bytes();
  // The first character is U+5F00, stored low byte first as 00 5F; then follow U+4F1A as 1A 4F and
  // the newline as 0A 00. The explicit length is needed because the literal starts with a zero
  // byte.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x5F\x1A\x4F\x0A\x00", 6)) << "UTF-16LE from byte 0";
  std::u16string read;
  ASSERT_TRUE(ReadTipBlock(read));
  EXPECT_EQ(read, text);

  // A shorter text ends at its own terminator.
  ASSERT_TRUE(block.Write(u"B"));
  ASSERT_TRUE(ReadTipBlock(read));
  EXPECT_EQ(read, u"B");
}

TEST_F(SharedBlockTest, TextsNeverPassTheBlock) {
  TipBlock block;
  ASSERT_TRUE(block.Create(path));
  // The block holds 256 units and the last is kept for the terminator, so at most 255 units of
  // text fit. In the third row the emoji takes units 255 and 256; cutting at 255 would leave half
  // a surrogate pair, so the whole pair goes and 254 remain.
  const struct {
    const char* name;
    std::u16string text;
    std::u16string read;
  } cases[] = {
      {"255 units", std::u16string(255, u'a'), std::u16string(255, u'a')},
      {"300 units", std::u16string(300, u'b'), std::u16string(255, u'b')},
      {"pair across the end", std::u16string(254, u'c') + u"\U0001F600", std::u16string(254, u'c')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the block with other text first, so a missing terminator would show up as leftover x
    // units.
    ASSERT_TRUE(block.Write(std::u16string(256, u'x')));
    ASSERT_TRUE(block.Write(c.text));
    std::u16string read;
    ASSERT_TRUE(ReadTipBlock(read, path));
    EXPECT_EQ(read, c.read);
    // The unit right after the text must be zero; for 255 units that is bytes 510 and 511, the
    // last of the block.
    EXPECT_EQ(Bytes().substr(c.read.size() * 2, 2), std::string(2, '\0'));
    // Handed over in the environment instead, the text is cut the same way.
    const std::string entry = TipTextEnvironment(c.text);
    // The entry has the form NAME=value, so the first equals sign ends the name.
    const size_t eq = entry.find('=');
    ASSERT_EQ(entry.substr(0, eq), kTipTextVariable);
    ScopedEnv handed(kTipTextVariable, entry.substr(eq + 1));
    ASSERT_TRUE(TipTextFromEnvironment(read));
    EXPECT_EQ(read, c.read);
  }
  std::u16string read;
  ::unsetenv(kTipTextVariable);
  EXPECT_FALSE(TipTextFromEnvironment(read));
}

TEST_F(SharedBlockTest, TheTipReadsOddBlocksSafely) {
  std::string full;
  // Fills the whole block with "A" units and leaves no terminator, so a reader has to stop at the
  // block's end by itself.
  for (size_t i = 0; i < kTipBlockBytes / 2; ++i) full += std::string("A\0", 2);
  // A planted file may have any size. Of the 3 bytes in the "odd length" row only the first two
  // make a unit, so the result is "h" and the last byte is dropped.
  const struct {
    const char* name;
    std::string bytes;
    std::u16string read;
  } cases[] = {
      {"no terminator", full, std::u16string(256, u'A')},
      {"longer than the block", full + "B\0\0\0", std::u16string(256, u'A')},
      {"short block", std::string("h\0i\0", 4), u"hi"},
      {"odd length", std::string("h\0i", 3), u"h"},
      {"empty block", std::string(), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plant(c.bytes);
    // Starts with other text, so the empty block passes only if the reader really clears the
    // string.
    std::u16string read = u"stale";
    EXPECT_TRUE(ReadTipBlock(read, path));
    EXPECT_EQ(read, c.read);
  }
}

TEST_F(SharedBlockTest, TheClockTakesOverItsOwnLeftoverBlock) {
  // The leftover is too short and too open. Create() has to bring the file to full size and narrow
  // both modes to the owner.
  Plant("left", 0644);
  ::chmod(folder.c_str(), 0755);
  {
    TipBlock block;
    ASSERT_TRUE(block.Create(path));
    ASSERT_TRUE(block.Write(u"new"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(fs::file_size(path), kTipBlockBytes);
  }
  std::u16string read;
  EXPECT_FALSE(ReadTipBlock(read, path)) << "the block goes with its owner";
  EXPECT_TRUE(read.empty());
}

TEST_F(SharedBlockTest, BlocksAndFoldersNotOfThisUserAreRefusedOnBothSides) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
  TempDir elsewhere;
  // The planted bytes are a well-formed text, four units and a terminator, so a refusal must come
  // from the owner, the link or the mode and not from the content.
  const struct {
    const char* name;
    std::function<void()> plant;
    bool clockTakesIt;  // the clock may make the place its own again
  } cases[] = {
      {"block of another user",
       [&] {
         Plant(std::string("e\0v\0i\0l\0\0\0", 10));
         ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
       },
       false},
      {"folder of another user",
       [&] {
         Plant(std::string("e\0v\0i\0l\0\0\0", 10));
         ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
       },
       false},
      {"folder is a link",
       [&] {
         WriteFile(elsewhere / "tip-block", std::string("e\0v\0i\0l\0\0\0", 10));
         ::chmod(elsewhere.path().c_str(), 0700);
         fs::create_directory_symlink(elsewhere.path(), folder);
       },
       false},
      {"block is a link",
       [&] {
         // Makes the folder with its proper mode, then swaps the file for a link, so the link is
         // the only thing wrong.
         Plant("");
         fs::remove(path);
         WriteFile(elsewhere / "target", std::string("e\0v\0i\0l\0\0\0", 10));
         fs::create_symlink(elsewhere / "target", path);
       },
       false},
      {"folder open to everyone",
       [&] {
         Plant(std::string("e\0v\0i\0l\0\0\0", 10));
         ::chmod(folder.c_str(), 0777);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself and not what it points to, so the folder's name is free for each row.
    fs::remove_all(folder);
    c.plant();
    std::u16string read;
    // The reader comes first, while the place is still as planted; Create() may repair it
    // afterwards.
    EXPECT_FALSE(ReadTipBlock(read, path)) << "the pop-up trusted it";
    EXPECT_TRUE(read.empty());
    TipBlock block;
    EXPECT_EQ(block.Create(path), c.clockTakesIt);
    // After a failed Create(), Write() has to report failure as well.
    EXPECT_EQ(block.Write(u"secret"), c.clockTakesIt);
    if (c.clockTakesIt) {
      EXPECT_EQ(Mode(folder), 0700u);
      EXPECT_TRUE(ReadTipBlock(read, path));
      EXPECT_EQ(read, u"secret");
    }
    // The target exists from the "block is a link" row on. It holds "evil", which has no "s", so
    // finding one would mean that "secret" got there.
    if (FileExists(elsewhere / "target")) {
      EXPECT_EQ(ReadFile(elsewhere / "target").find('s'), std::string::npos) << "written through a link";
    }
  }
}
