// The network run inside the test process against a real UDP server on a
// free port of 127.0.0.1, with a clock setter of the test's own: the
// machine's clock is never touched here.

#include "ntp/net_time.h"
#include "core/sntp.h"
#include "ntp/tests/test_ntp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace kivo::test;
using namespace kivo::sntp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int64_t kSecond = 1000000000;
constexpr int64_t kYear = 365 * 86400 * kSecond;
// How far the offset may be from the server's: the round trip on loopback
// takes well under a millisecond; this leaves room for a loaded machine.
constexpr int64_t kAccuracy = 10000000;

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

int64_t UnixNanos(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  return static_cast<int64_t>(::timegm(&tm)) * kSecond;
}

Reply Good(int delayMs, int64_t offset = 1234567890, Reply::From from = Reply::From::Server) {
  return {delayMs, [offset](const Bytes& req) { return GoodAnswer(req, offset); }, from};
}

// A good answer for another time, spoiled by `spoil`.
Reply Forged(int delayMs, std::function<void(Bytes&)> spoil, Reply::From from = Reply::From::Server) {
  return {delayMs,
          [spoil](const Bytes& req) {
            Bytes a = GoodAnswer(req, 3600 * kSecond);
            spoil(a);
            return a;
          },
          from};
}

// An answer proper in every field but its time.
Reply At(int delayMs, uint64_t stamp) {
  return {delayMs, [stamp](const Bytes& req) { return AnswerAt(req, stamp); }};
}

std::vector<Reply> EveryForgery(int delayMs) {
  return {
      Forged(
          delayMs, [](Bytes&) {}, Reply::From::OtherPort),
      Forged(
          delayMs, [](Bytes&) {}, Reply::From::OtherAddress),
      Forged(delayMs, [](Bytes& a) { a[24] ^= 1; }),
      Forged(delayMs, [](Bytes& a) { std::fill(a.begin() + 24, a.begin() + 32, 0); }),
      Forged(delayMs, [](Bytes& a) { a[1] = 0; }),
      Forged(delayMs, [](Bytes& a) { a[1] = 16; }),
      Forged(delayMs, [](Bytes& a) { a[0] = 0xDC; }),
      Forged(delayMs, [](Bytes& a) { a[0] = 0x1B; }),
      Forged(delayMs, [](Bytes& a) { a[0] = 0x04; }),  // version 0
      Forged(delayMs, [](Bytes& a) { a[0] = 0x2C; }),  // version 5
      Forged(delayMs, [](Bytes& a) { a.resize(47); }),
      Forged(delayMs, [](Bytes& a) { a.clear(); }),
      Forged(delayMs, [](Bytes& a) { std::fill(a.begin() + 40, a.end(), 0); }),  // transmit 0
      At(delayMs, NtpStamp(UnixNanos(2040, 1, 1))),
      At(delayMs, NtpStamp(UnixNanos(1970, 1, 1))),
      At(delayMs, NtpStamp(BuildNanos() - 86400 * kSecond)),
  };
}

class NetTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server->Bound()) << server->BindError(); }

  // A new server for another exchange.
  void Renew() {
    server = std::make_unique<TestNtpServer>();
    ASSERT_TRUE(server->Bound()) << server->BindError();
  }

  // Runs the whole network part with a setter that records and answers `setOk`.
  int Run(const std::string& host, bool setOk = true) {
    return kivo::ntp::SetClockFromServer(host, [this, setOk](int64_t offset) {
      setCalls.push_back(offset);
      return setOk;
    });
  }
  int Run() { return Run(server->Name()); }

  std::unique_ptr<TestNtpServer> server = std::make_unique<TestNtpServer>();
  std::vector<int64_t> setCalls;
};

}  // namespace

TEST_F(NetTimeTest, AGoodAnswerMovesTheClockByTheServersOffsetToAFewMilliseconds) {
  const int64_t offsets[] = {1234567890, -987654321, 2 * 3600 * kSecond + 1, 3 * kSecond / 1000};
  for (const int64_t offset : offsets) {
    SCOPED_TRACE(offset);
    Renew();
    setCalls.clear();
    server->Serve({Good(0, offset)});
    const auto start = Clock::now();
    EXPECT_EQ(Run(), NETTIME_SET_OK);
    EXPECT_LT(SecondsSince(start), 0.5) << "an immediate answer is taken at once";
    ASSERT_EQ(setCalls.size(), 1u);
    EXPECT_LT(std::llabs(setCalls[0] - offset), kAccuracy) << "off by " << setCalls[0] - offset << " ns";
  }
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u) << "the request is sent once";
  const Bytes& r = requests[0];
  ASSERT_EQ(r.size(), 48u);
  EXPECT_EQ(r[0], 0xDB);
  EXPECT_TRUE(std::all_of(r.begin() + 1, r.begin() + 40, [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(std::all_of(r.begin() + 40, r.end(), [](uint8_t b) { return b == 0; }))
      << "no stamp to check against";
}

TEST_F(NetTimeTest, AClockThatCannotBeSetGivesSetFailed) {
  server->Serve({Good(0)});
  EXPECT_EQ(Run(server->Name(), false), NETTIME_SET_FAILED);
  EXPECT_EQ(setCalls.size(), 1u);
}

TEST_F(NetTimeTest, StampsDifferFromRunToRun) {
  server->Serve({Good(0)});
  ASSERT_EQ(Run(), NETTIME_SET_OK);
  // Copied out because Renew destroys the server that holds the recorded requests.
  const Bytes a = server->Requests().at(0);
  Renew();
  server->Serve({Good(0)});
  ASSERT_EQ(Run(), NETTIME_SET_OK);
  const Bytes b = server->Requests().at(0);
  EXPECT_NE(Bytes(a.begin() + 40, a.end()), Bytes(b.begin() + 40, b.end()));
}

TEST_F(NetTimeTest, ForgedAndAbsurdAnswersAreIgnoredAndTheWaitGoesOnForTheRealOne) {
  // Every forgery arrives first, each for another time than the real answer,
  // which follows after one and a half seconds.
  std::vector<Reply> replies = EveryForgery(0);
  replies.push_back(Good(1500, -42 * kSecond));
  server->Serve(replies);
  EXPECT_EQ(Run(), NETTIME_SET_OK);
  ASSERT_EQ(setCalls.size(), 1u);
  EXPECT_LT(std::llabs(setCalls[0] + 42 * kSecond), kAccuracy) << "a forged answer set the clock";
}

TEST_F(NetTimeTest, TheWholeExchangeHasOneDeadlineFiveSecondsAfterSending) {
  const struct {
    const char* what;
    std::vector<Reply> replies;
    int code;
    double atLeast, below;  // seconds from the request to the result
  } rows[] = {
      {"answer after 3.5 s", {Good(3500)}, NETTIME_SET_OK, 3.5, 4.0},
      {"answer after 5.5 s comes too late", {Good(5500)}, NETTIME_NO_ANSWER, 4.9, 5.5},
      {"no answer at all", {}, NETTIME_NO_ANSWER, 4.9, 5.5},
      {"only forgeries and absurd times", EveryForgery(200), NETTIME_NO_ANSWER, 4.9, 5.5},
      {"a flood of forgeries outlasting the deadline",
       {{100, [](const Bytes& req) { return AnswerAt(req, NtpStamp(UnixNanos(2040, 1, 1))); },
         Reply::From::Server, 9000}},
       NETTIME_NO_ANSWER,
       4.9,
       6.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Renew();
    setCalls.clear();
    server->Serve(row.replies);
    EXPECT_EQ(Run(), row.code);
    ASSERT_FALSE(server->Requests().empty());
    const double took = SecondsSince(server->FirstRequestAt());
    EXPECT_GE(took, row.atLeast);
    EXPECT_LT(took, row.below);
    EXPECT_EQ(setCalls.size(), row.code == NETTIME_SET_OK ? 1u : 0u);
    EXPECT_EQ(server->Requests().size(), 1u);
  }
}

TEST_F(NetTimeTest, ServerNamesWithAndWithoutAPort) {
  // The port is the server's own: a name without one goes to port 123,
  // where this server is not.
  server->Serve({Good(0)});
  EXPECT_EQ(Run("localhost:" + server->Name().substr(server->Name().find(':') + 1)), NETTIME_SET_OK);
  const char* unusable[] = {
      "",          ":123", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:12x", "127.0.0.1:-5",
      "[::1]:123", "::1"};
  for (const char* name : unusable) {
    SCOPED_TRACE(name);
    const auto start = Clock::now();
    EXPECT_EQ(Run(name), NETTIME_NO_ANSWER);
    EXPECT_LT(SecondsSince(start), 1.0) << "a name that cannot be reached waited";
  }
  EXPECT_EQ(server->Requests().size(), 1u);
  EXPECT_EQ(setCalls.size(), 1u);
}
