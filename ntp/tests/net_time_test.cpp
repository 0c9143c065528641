// The network run inside the test process against a real UDP server on
// 127.0.0.1 port 123, with a clock setter of the test's own: the machine's
// clock is never touched here.

#include "ntp/net_time.h"
#include "core/sntp.h"
#include "ntp/tests/test_ntp_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace kivo::test;
using namespace kivo::sntp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kGood = 3913056000u;  // 2024-01-01 00:00:00 UTC

double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

Reply Good(int delayMs, uint32_t seconds = kGood, Reply::From from = Reply::From::Server) {
  return {delayMs, [seconds](const Bytes& req) { return GoodAnswer(req, seconds); }, from};
}

// A good answer for another second, spoiled by `spoil`.
Reply Forged(int delayMs, std::function<void(Bytes&)> spoil, Reply::From from = Reply::From::Server) {
  return {delayMs,
          [spoil](const Bytes& req) {
            // One hour past kGood, so a forgery that got through would show as a different value
            // in setCalls.
            Bytes a = GoodAnswer(req, kGood + 3600);
            spoil(a);
            return a;
          },
          from};
}

// Each entry breaks one condition. The first two are unspoiled but come from the wrong port or
// address. The others flip a bit of the echoed stamp, zero it, set stratum 0 or 16, mark the
// server unsynchronised (0xDC has leap bits 3), use client mode (0x1B has mode 3), cut the packet
// one byte short of 48, or send an empty datagram.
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
      Forged(delayMs, [](Bytes& a) { a.resize(47); }),
      Forged(delayMs, [](Bytes& a) { a.clear(); }),
  };
}

class NetTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is built by its member initialiser, before SetUp, so the result of binding is
    // already known here.
    if (!server->Bound()) GTEST_SKIP() << "UDP port 123 on 127.0.0.1 needs root: " << server->BindError();
  }

  // A new server for another exchange (the old one's port is freed first).
  void Renew() {
    server.reset();
    server = std::make_unique<TestNtpServer>();
    ASSERT_TRUE(server->Bound()) << server->BindError();
  }

  // Runs the whole network part with a setter that records and answers `setOk`.
  int Run(const std::string& host = "127.0.0.1", bool setOk = true) {
    // The lambda stands in for the system clock setter: it keeps the target in microseconds and
    // returns setOk, which decides between NETTIME_SET_OK and NETTIME_SET_FAILED.
    return kivo::ntp::SetClockFromServer(host, [this, setOk](int64_t usec) {
      setCalls.push_back(usec);
      return setOk;
    });
  }

  std::unique_ptr<TestNtpServer> server = std::make_unique<TestNtpServer>();
  std::vector<int64_t> setCalls;
};

}  // namespace

TEST_F(NetTimeTest, OneRequestWithARandomStampAndTheClockSetToTheAnswerPlusHalfASecond) {
  server->Serve({Good(0)});
  const auto start = Clock::now();
  EXPECT_EQ(Run(), NETTIME_SET_OK);
  // The answer may just miss the first reading and be taken at the second, a second later; the
  // limit leaves room for that.
  EXPECT_LT(SecondsSince(start), 3.0) << "an immediate answer is taken at once";
  ASSERT_EQ(setCalls.size(), 1u);
  // 3913056000 - 2208988800 (seconds from 1900 to 1970) = 1704067200; times 1000000 plus 500000
  // gives this value.
  EXPECT_EQ(setCalls[0], 1704067200500000LL);
  const auto requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u) << "the request is sent once";
  const Bytes& r = requests[0];
  ASSERT_EQ(r.size(), 48u);
  // 0xDB is 11 011 011 in binary: leap bits 3, version 3, mode 3 (client). Apart from this byte,
  // only the stamp in bytes 40 to 47 may be non-zero.
  EXPECT_EQ(r[0], 0xDB);
  EXPECT_TRUE(std::all_of(r.begin() + 1, r.begin() + 40, [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(std::all_of(r.begin() + 40, r.end(), [](uint8_t b) { return b == 0; }))
      << "no stamp to check against";
}

TEST_F(NetTimeTest, AClockThatCannotBeSetGivesSetFailed) {
  server->Serve({Good(0)});
  EXPECT_EQ(Run("127.0.0.1", false), NETTIME_SET_FAILED);
  // A setter that fails is called once and not retried.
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

TEST_F(NetTimeTest, ForgedAnswersAreIgnoredAndTheWaitGoesOnForTheRealOne) {
  // Every forgery arrives first, most of them for another time; the real
  // answer follows after one and a half seconds.
  std::vector<Reply> replies = EveryForgery(0);
  // Readings at about 0 and 1 s find only forgeries; this answer is there for the one at about 2
  // s.
  replies.push_back(Good(1500));
  server->Serve(replies);
  EXPECT_EQ(Run(), NETTIME_SET_OK);
  ASSERT_EQ(setCalls.size(), 1u);
  EXPECT_EQ(setCalls[0], 1704067200500000LL) << "a forged answer set the clock";
}

// An answer at 3.5 s waits for the reading at about 4 s, while one at 4.5 s falls into the final
// pause, after which nothing is read. Runs without a result last about 5 s; 4.9 leaves a margin
// because timing starts when the server sees the request.
TEST_F(NetTimeTest, AnswersAreTakenOnlyAtTheFiveReadingsOneSecondApart) {
  const struct {
    const char* what;
    std::vector<Reply> replies;
    int code;
    double atLeast;  // seconds from the request to the result
  } rows[] = {
      {"answer after 3.5 s is taken at the fifth reading", {Good(3500)}, NETTIME_SET_OK, 3.5},
      {"answer after 4.5 s comes after the last reading", {Good(4500)}, NETTIME_NO_ANSWER, 4.9},
      {"no answer at all", {}, NETTIME_NO_ANSWER, 4.9},
      {"only forgeries", EveryForgery(200), NETTIME_NO_ANSWER, 4.9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A fresh server for each row keeps the request count and first request time from carrying
    // over.
    Renew();
    setCalls.clear();
    server->Serve(row.replies);
    EXPECT_EQ(Run(), row.code);
    // Has to hold before FirstRequestAt is used, since the timing below needs a request that
    // arrived.
    ASSERT_FALSE(server->Requests().empty());
    const double took = SecondsSince(server->FirstRequestAt());
    EXPECT_GE(took, row.atLeast);
    EXPECT_LT(took, 20.0);
    EXPECT_EQ(setCalls.size(), row.code == NETTIME_SET_OK ? 1u : 0u);
    EXPECT_EQ(server->Requests().size(), 1u);
  }
}

TEST_F(NetTimeTest, AnEmptyServerNameSendsNothing) {
  server->Serve({Good(0)});
  // ResolveIpv4 rejects the empty name before a socket is opened, so this returns without the
  // five-second wait.
  EXPECT_EQ(Run(""), NETTIME_NO_ANSWER);
  EXPECT_TRUE(server->Requests().empty());
  EXPECT_TRUE(setCalls.empty());
}
