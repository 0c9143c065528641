/*
 * Checks the parts of a network time exchange that need no network: the bytes of the request, the
 * verdict on an answer, the conversion of NTP timestamps to Unix nanoseconds and the clock offset
 * worked out from four times. Answer() builds a valid 48-byte reply around kStamp, and the tables
 * change a few of its bytes at a time, so a failing row points at its cause. The last test checks
 * which result codes have a title and text for the user.
 */
#include "core/sntp.h"
#include "core/net_time_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kivo::sntp;

namespace {

// All eight bytes differ, so a swapped or shifted byte shows up in the comparisons.
constexpr uint64_t kStamp = 0x0123456789ABCDEFull;

// A proper server answer to a request that carried kStamp.
std::vector<uint8_t> Answer(uint32_t seconds) {
  // Fields not set below stay zero, and an answer with zeros there must still be accepted.
  std::vector<uint8_t> a(48, 0);
  a[0] = 0x1C;  // leap 0, version 3, mode 4
  a[1] = 2;
  // The originate field, bytes 24 to 31, returns the request's stamp with its top byte first: i =
  // 0 shifts by 56 and gives 0x01, i = 7 shifts by 0 and gives 0xEF.
  for (int i = 0; i < 8; ++i) a[24 + i] = static_cast<uint8_t>(kStamp >> (56 - 8 * i));
  // The receive time at 32 and the transmit time at 40 are equal, as if the server took no time to
  // answer.
  for (int i = 0; i < 4; ++i) a[32 + i] = a[40 + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
  a[36] = a[44] = 0x80;  // half a second
  return a;
}

}  // namespace

TEST(Sntp, RequestIsClientModeWithOurStampAndNothingElse) {
  const Packet p = BuildRequest(kStamp);
  // 0xDB is 11 011 011 in bits: leap indicator 3 (clock not synchronised), version 3, mode 3
  // (client).
  EXPECT_EQ(p[0], 0xDB);
  // Only the stamp at byte 40 follows these zeros. That is the transmit field, which a server
  // copies into the originate field of its answer.
  for (size_t i = 1; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i], 0);
  }
  const uint8_t stamp[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_TRUE(std::equal(p.begin() + 40, p.end(), stamp));
}

TEST(Sntp, NtpTimestampsBecomeUnixTimeInTheEraNearestTheLocalClock) {
  constexpr int64_t kS = kNanosPerSecond;
  const int64_t y2027 = 1798761600 * kS;  // 2027-01-01
  // NTP seconds have 32 bits and wrap after 4294967296, so a stamp alone does not name its era;
  // near settles it. Taking off 2208988800 moves the start from 1900 to 1970: 3913056000 becomes
  // 1704067200. Second 1 of era 1 is 1 + 4294967296 - 2208988800 = 2085978497, which is closer to
  // 0 than era 0's -2208988799. The lowest fraction bit is worth about 0.23 ns and comes out as 0.
  const struct {
    uint64_t stamp;
    int64_t near;
    int64_t unix;
    const char* what;
  } rows[] = {
      {uint64_t{3913056000u} << 32, y2027, 1704067200 * kS, "2024-01-01 00:00:00 UTC"},
      {(uint64_t{3913056000u} << 32) | 0x80000000u, y2027, 1704067200 * kS + kS / 2, "and a half second"},
      {(uint64_t{3913056000u} << 32) | 1u, y2027, 1704067200 * kS, "a fraction below a nanosecond"},
      {uint64_t{1} << 32, y2027, 2085978497 * kS, "second 1 of era 1 (2036) near 2027"},
      {uint64_t{1} << 32, -2000000000 * kS, -2208988799 * kS, "second 1 of era 0 (1900) near 1906"},
      {uint64_t{1} << 32, 0, 2085978497 * kS, "the same near 1970: 2036 is nearer than 1900"},
      {uint64_t{4294967295u} << 32, y2027, 2085978495 * kS, "last second of era 0"},
      {uint64_t{2208988800u} << 32, y2027, 0, "1970-01-01 00:00:00 UTC"},
      {uint64_t{100} << 32, int64_t{4000000000} * kS, (int64_t{2085978496} + 100) * kS, "near 2096"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(NtpToUnixNanos(r.stamp, r.near), r.unix);
  }
}

TEST(Sntp, TheOffsetCountsHalfTheRoundTripEachWayAndRefusesAbsurdSteps) {
  constexpr int64_t kS = kNanosPerSecond;
  // The earliest time a server may give; anything before it is refused, even when the local clock
  // is further back still.
  const int64_t build = 1798761600 * kS;  // 2027-01-01
  const int64_t local = build + 86400 * kS;
  // Turns Unix nanoseconds into the 64-bit wire form. The time must not be negative, since a
  // negative remainder would wrap when made unsigned. The shift drops the era: for 2040-01-01 the
  // seconds 4417977600 are stored as 123010304.
  const auto stamp = [](int64_t unixNanos) {
    const int64_t s = unixNanos / kNanosPerSecond + 2208988800;
    const uint64_t f = (static_cast<uint64_t>(unixNanos % kNanosPerSecond) << 32) / kNanosPerSecond;
    return (static_cast<uint64_t>(s) << 32) | f;
  };
  // The offset is the mean of t2 - sent and t3 - received. In the first row 1.27 s and 1.23 s give
  // 1.25 s; in the second -2.998 s and -3.003 s give -3.0005 s. A step of 9 years passes and one
  // of 13 is too far off, but a local clock that lies before the build may take a longer one, as
  // from 2000 to 2040.
  const struct {
    const char* what;
    int64_t sent, received, t2, t3;
    Verdict verdict;
    int64_t offset;
  } rows[] = {
      {"server 1.25 s ahead, 20 ms each way", local, local + 40000000, local + 1270000000, local + 1270000000,
       Verdict::Accepted, 1250000000},
      {"server behind, 5 ms processing", local, local + 10000000, local - 3000000000 + 2000000,
       local - 3000000000 + 7000000, Verdict::Accepted, -3000000000 + 4500000 - 5000000},
      {"a step of 9 years", local, local, local + 9 * 365 * 86400 * kS, local + 9 * 365 * 86400 * kS,
       Verdict::Accepted, 9 * 365 * 86400 * kS},
      {"2040-01-01 from a clock in 2027", local, local, 2208988800 * kS, 2208988800 * kS, Verdict::TooFarOff,
       0},
      {"1970-01-01", local, local, 0, 0, Verdict::BeforeBuild, 0},
      {"the day before the build", local, local, build - 86400 * kS, build - 86400 * kS, Verdict::BeforeBuild,
       0},
      {"a local clock in 1970 takes a time after the build", 0, 1000000, local, local, Verdict::Accepted,
       local - 500000},
      {"a local clock in 2000 takes 2040", 946684800 * kS, 946684800 * kS, 2208988800 * kS, 2208988800 * kS,
       Verdict::Accepted, (2208988800 - 946684800) * kS},
      {"a local clock in 1970 refuses a time before the build", 0, 0, build - kS, build - kS,
       Verdict::BeforeBuild, 0},
      {"transmit before receive", local, local + 1000000, local + 5000000, local + 4000000,
       Verdict::BadTiming, 0},
      {"processing longer than the round trip", local, local + 1000000, local, local + 3000000,
       Verdict::BadTiming, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> a = Answer(0);
    // Both times are overwritten in full, including the half second that Answer() puts in bytes 36
    // and 44.
    for (int i = 0; i < 8; ++i) {
      a[32 + i] = static_cast<uint8_t>(stamp(r.t2) >> (56 - 8 * i));
      a[40 + i] = static_cast<uint8_t>(stamp(r.t3) >> (56 - 8 * i));
    }
    int64_t offset = 0;
    EXPECT_EQ(ClockOffset(a.data(), r.sent, r.received, build, offset), r.verdict);
    // The 0 given as offset in the refused rows is a filler and is not compared.
    if (r.verdict == Verdict::Accepted) {
      EXPECT_NEAR(static_cast<double>(offset), r.offset, 2.0);
    }
  }
}

TEST(Sntp, OnlyAProperAnswerToOurRequestIsAccepted) {
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  // Byte 0 packs leap (2 bits), version (3) and mode (3): 0x5C is 01 011 100, so leap 1, version
  // 3, mode 4. 0x19 and 0x1D change only the mode, to 1 and 5. A timestamp counts as missing only
  // if all 64 bits are zero: with the seconds cleared, the fraction 0x80000000 remains, and second
  // 0 of era 1 is a real moment in 2036.
  const struct {
    const char* what;
    Edit edit;
    Verdict verdict;
  } rows[] = {
      {"proper answer", [](auto&) {}, Verdict::Accepted},
      {"longer than 48 bytes (extension fields)", [](auto& a) { a.resize(68, 0x55); }, Verdict::Accepted},
      {"stratum 1", [](auto& a) { a[1] = 1; }, Verdict::Accepted},
      {"stratum 15", [](auto& a) { a[1] = 15; }, Verdict::Accepted},
      {"leap second announced", [](auto& a) { a[0] = 0x5C; }, Verdict::Accepted},
      {"version 4", [](auto& a) { a[0] = 0x24; }, Verdict::Accepted},
      {"version 1", [](auto& a) { a[0] = 0x0C; }, Verdict::Accepted},
      {"version 0", [](auto& a) { a[0] = 0x04; }, Verdict::BadVersion},
      {"version 5", [](auto& a) { a[0] = 0x2C; }, Verdict::BadVersion},
      {"transmit timestamp 0", [](auto& a) { std::fill(a.begin() + 40, a.end(), 0); }, Verdict::NoServerTime},
      {"receive timestamp 0", [](auto& a) { std::fill(a.begin() + 32, a.begin() + 40, 0); },
       Verdict::NoServerTime},
      {"transmit seconds 0, fraction set (2036)",
       [](auto& a) { std::fill(a.begin() + 40, a.begin() + 44, 0); }, Verdict::Accepted},
      {"empty", [](auto& a) { a.clear(); }, Verdict::TooShort},
      {"47 bytes", [](auto& a) { a.resize(47); }, Verdict::TooShort},
      {"no transmit stamp (44 bytes)", [](auto& a) { a.resize(44); }, Verdict::TooShort},
      {"our own request echoed", [](auto& a) { a[0] = 0xDB; }, Verdict::NotFromServer},
      {"symmetric active mode", [](auto& a) { a[0] = 0x19; }, Verdict::NotFromServer},
      {"broadcast mode", [](auto& a) { a[0] = 0x1D; }, Verdict::NotFromServer},
      {"kiss-o'-death (stratum 0)", [](auto& a) { a[1] = 0; }, Verdict::BadStratum},
      {"unsynchronised stratum 16", [](auto& a) { a[1] = 16; }, Verdict::BadStratum},
      {"stratum 255", [](auto& a) { a[1] = 255; }, Verdict::BadStratum},
      {"leap indicator 3 (clock not synchronised)", [](auto& a) { a[0] = 0xDC; }, Verdict::Unsynchronised},
      {"originate zero", [](auto& a) { std::fill(a.begin() + 24, a.begin() + 32, 0); },
       Verdict::WrongOriginate},
      {"originate off by one in the last byte", [](auto& a) { a[31] ^= 1; }, Verdict::WrongOriginate},
      {"originate off in the first byte", [](auto& a) { a[24] ^= 0x80; }, Verdict::WrongOriginate},
      {"stamp in the receive field instead",
       [](auto& a) {
         // The copy has to come before the fill, or both fields would end up zero and the row
         // would test something else.
         std::copy(a.begin() + 24, a.begin() + 32, a.begin() + 32);
         std::fill(a.begin() + 24, a.begin() + 32, 0);
       },
       Verdict::WrongOriginate},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> a = Answer(3913056000u);
    r.edit(a);
    // The edited size is passed on, so the length must be judged before any field is read; with 47
    // bytes the transmit time is already incomplete.
    EXPECT_EQ(CheckAnswer(a.data(), a.size(), kStamp), r.verdict);
  }
}

TEST(NetTimeNotice, EachResultHasItsNoticeAndOtherCodesNone) {
  // A null title marks a code without a notice, for which the call must return false.
  const struct {
    int code;
    const char* title;
    const char* text;
  } rows[] = {
      {NETTIME_SET_OK, "恭喜：", "网络校时成功。"},
      {NETTIME_NO_ANSWER, "抱歉：",
       "汗~网络不是很通啊~，请关闭您的防火墙，并确定您的网络连接是否畅通，然后再试。"},
      {NETTIME_SET_FAILED, "抱歉：", "调整系统时间失败，请检查是否有权限。"},
      {0, nullptr, nullptr},
      {WM_NETTIME_RESULT, nullptr, nullptr},
      {1128, nullptr, nullptr},
      {-1125, nullptr, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    // Starting with some text shows that a notice replaces what was there and is not added to it.
    wxString title = "unchanged", text = "unchanged";
    EXPECT_EQ(kivo::NetTimeNotice(r.code, title, text), r.title != nullptr);
    if (r.title) {
      EXPECT_EQ(title, wxString::FromUTF8(r.title));
      EXPECT_EQ(text, wxString::FromUTF8(r.text));
    }
  }
}
