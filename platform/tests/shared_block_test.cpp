#include "platform/shared_block.h"

#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo::platform;

namespace {

// A name of the test's own, so that a clock running for this user keeps its
// block.
class SharedBlockTest : public ::testing::Test {
 protected:
  std::string name = "/KivoClockTip-test-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
  ~SharedBlockTest() override { ::shm_unlink(name.c_str()); }

  // The raw bytes of the block, as another program would map them.
  std::string Bytes() {
    UniqueFd fd(::shm_open(name.c_str(), O_RDONLY, 0));
    std::string bytes(kTipBlockBytes, '?');
    EXPECT_EQ(::pread(fd.get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }

  // A block made by someone else, with the given bytes.
  void Plant(const std::string& bytes, mode_t mode = 0600) {
    UniqueFd fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, mode));
    ASSERT_TRUE(fd.valid());
    ASSERT_EQ(::write(fd.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
};

}  // namespace

TEST_F(SharedBlockTest, TheTipReadsWhatTheClockWrote) {
  EXPECT_EQ(TipBlockName(), "/KivoClockTip-" + std::to_string(::getuid()));
  TipBlock block;
  ASSERT_TRUE(block.Create(name));
  UniqueFd fd(::shm_open(name.c_str(), O_RDONLY, 0));
  struct stat st;
  ASSERT_EQ(::fstat(fd.get(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, static_cast<off_t>(kTipBlockBytes));

  const std::u16string text = u"开会\n(提醒时间: 14:00) \U0001F600";
  ASSERT_TRUE(block.Write(text));
  const std::string bytes = Bytes();
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x5F\x1A\x4F\x0A\x00", 6)) << "UTF-16LE from byte 0";
  std::u16string read;
  ASSERT_TRUE(ReadTipBlock(read, name));
  EXPECT_EQ(read, text);

  // A shorter text ends at its own terminator.
  ASSERT_TRUE(block.Write(u"B"));
  ASSERT_TRUE(ReadTipBlock(read, name));
  EXPECT_EQ(read, u"B");
}

TEST_F(SharedBlockTest, TextsNeverPassTheBlock) {
  TipBlock block;
  ASSERT_TRUE(block.Create(name));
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
    ASSERT_TRUE(block.Write(std::u16string(256, u'x')));
    ASSERT_TRUE(block.Write(c.text));
    std::u16string read;
    ASSERT_TRUE(ReadTipBlock(read, name));
    EXPECT_EQ(read, c.read);
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes.substr(c.read.size() * 2, 2), std::string(2, '\0'));
    struct stat st;
    UniqueFd fd(::shm_open(name.c_str(), O_RDONLY, 0));
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kTipBlockBytes));
  }
}

TEST_F(SharedBlockTest, TheTipReadsOddBlocksSafely) {
  std::string full;
  for (size_t i = 0; i < kTipBlockBytes / 2; ++i) full += std::string("A\0", 2);
  const struct {
    const char* name;
    std::string bytes;
    std::u16string read;
  } cases[] = {
      {"no terminator", full, std::u16string(256, u'A')},
      {"short block", std::string("h\0i\0", 4), u"hi"},
      {"odd length", std::string("h\0i", 3), u"h"},
      {"empty block", std::string(), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::shm_unlink(name.c_str());
    Plant(c.bytes);
    std::u16string read = u"stale";
    EXPECT_TRUE(ReadTipBlock(read, name));
    EXPECT_EQ(read, c.read);
  }
}

TEST_F(SharedBlockTest, TheClockTakesOverItsOwnLeftoverBlock) {
  Plant("left", 0644);
  {
    TipBlock block;
    ASSERT_TRUE(block.Create(name));
    ASSERT_TRUE(block.Write(u"new"));
    UniqueFd fd(::shm_open(name.c_str(), O_RDONLY, 0));
    struct stat st;
    ASSERT_EQ(::fstat(fd.get(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, static_cast<off_t>(kTipBlockBytes));
  }
  std::u16string read;
  EXPECT_FALSE(ReadTipBlock(read, name)) << "the block goes with its owner";
  EXPECT_TRUE(read.empty());
}

TEST_F(SharedBlockTest, ABlockOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a block of another user";
  Plant(std::string("e\0v\0i\0l\0\0\0", 10));
  UniqueFd fd(::shm_open(name.c_str(), O_RDWR, 0));
  ASSERT_EQ(::fchown(fd.get(), 65534, 65534), 0);
  TipBlock block;
  EXPECT_FALSE(block.Create(name));
  EXPECT_FALSE(block.Write(u"secret"));
  std::u16string read;
  EXPECT_FALSE(ReadTipBlock(read, name));
  EXPECT_TRUE(read.empty());
}
