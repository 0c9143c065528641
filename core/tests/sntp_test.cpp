/*
 * Checks how an SNTP request is built, how a server's answer is judged and how its time becomes a
 * clock setting, then how each result code becomes a notice. No socket is opened: packets are byte
 * vectors made in memory. One stamp ties the two halves together, since BuildRequest writes it at
 * bytes 40 to 47 and CheckAnswer wants it back at bytes 24 to 31.
 */
#include "core/sntp.h"
#include "core/net_time_notice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kivo::sntp;

namespace {

// All eight bytes differ, so a swapped, shifted or reversed byte shows up in the comparisons.
constexpr uint64_t kStamp = 0x0123456789ABCDEFull;

// A proper server answer to a request that carried kStamp.
std::vector<uint8_t> Answer(uint32_t seconds) {
  std::vector<uint8_t> a(48, 0);
  a[0] = 0x1C;  // leap 0, version 3, mode 4
  a[1] = 2;
  // The originate field, big-endian: i = 0 shifts by 56 and gives 0x01, i = 7 shifts by 0 and
  // gives 0xEF.
  for (int i = 0; i < 8; ++i) a[24 + i] = static_cast<uint8_t>(kStamp >> (56 - 8 * i));
  for (int i = 0; i < 4; ++i) a[40 + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
  return a;
}

}  // namespace

TEST(Sntp, RequestIsClientModeWithOurStampAndNothingElse) {
  const Packet p = BuildRequest(kStamp);
  // 0xDB is 11 011 011 in binary: leap indicator 3, version 3, mode 3 (client).
  EXPECT_EQ(p[0], 0xDB);
  for (size_t i = 1; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p[i], 0);
  }
  const uint8_t stamp[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_TRUE(std::equal(p.begin() + 40, p.end(), stamp));
}

// NTP counts from 1900 and Unix from 1970, 2208988800 seconds apart. The subtraction wraps at 32
// bits, so 0 gives 4294967296 - 2208988800 = 2085978496, one more than the last second of era 0.
TEST(Sntp, NtpSecondsBecomeUnixSecondsAcrossTheEraChange) {
  const struct {
    uint32_t ntp;
    uint32_t unix;
    const char* what;
  } rows[] = {
      {3913056000u, 1704067200u, "2024-01-01 00:00:00 UTC"},
      {0u, 2085978496u, "2036-02-07 06:28:16 UTC, first second of era 1"},
      {4294967295u, 2085978495u, "last second of era 0"},
      {2208988800u, 0u, "1970-01-01 00:00:00 UTC"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(NtpToUnixSeconds(r.ntp), r.unix);
  }
  // The clock goes to that second plus half a second.
  EXPECT_EQ(ClockTargetMicros(3913056000u), 1704067200500000LL);
  EXPECT_EQ(ClockTargetMicros(0u), 2085978496500000LL);
}

TEST(Sntp, OnlyAProperAnswerToOurRequestIsAccepted) {
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  // Each row spoils one thing in a proper answer, so the verdict can have no other cause. The
  // echoed request carries both leap 3 and client mode and must give NotFromServer, so the mode is
  // tested before the leap bits.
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
         // Copy first, then clear: the other way round would put zeros in the receive field too,
         // and the row would only repeat "originate zero".
         std::copy(a.begin() + 24, a.begin() + 32, a.begin() + 32);
         std::fill(a.begin() + 24, a.begin() + 32, 0);
       },
       Verdict::WrongOriginate},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<uint8_t> a = Answer(3913056000u);
    r.edit(a);
    EXPECT_EQ(CheckAnswer(a.data(), a.size(), kStamp), r.verdict);
  }
}

TEST(Sntp, TransmitSecondsAreTheBigEndianBytes40To43) {
  std::vector<uint8_t> a = Answer(0xE93C7F00u);
  // Even a fraction close to a whole second must not round the seconds up.
  a[44] = 0xFF;  // the fraction does not count
  EXPECT_EQ(TransmitSeconds(a.data()), 3913056000u);
  // Zero is returned like any other value; NtpToUnixSeconds reads it as the start of era 1.
  a = Answer(0);
  EXPECT_EQ(TransmitSeconds(a.data()), 0u);
}

TEST(NetTimeNotice, EachResultHasItsNoticeAndOtherCodesNone) {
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
    // Both strings start with a text that no notice uses, so a matching code passes only if it
    // overwrites both.
    wxString title = "unchanged", text = "unchanged";
    EXPECT_EQ(kivo::NetTimeNotice(r.code, title, text), r.title != nullptr);
    if (r.title) {
      EXPECT_EQ(title, wxString::FromUTF8(r.title));
      EXPECT_EQ(text, wxString::FromUTF8(r.text));
    }
  }
}
