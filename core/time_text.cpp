#include "core/time_text.h"

#include "core/text.h"

#include <algorithm>
#include <vector>

namespace kivo {

wxString ExpandTimeFormat(const wxString& format, const std::tm& tm) {
  if (format.empty()) return wxString();
  const std::string full(format.utf8_str());
  // Only the start of an overlong format can show anyway.
  std::string fmt = full.substr(0, Utf8PrefixLength(full, kMaxTimeTextBytes));
  // A trailing marker keeps an empty expansion apart from a full buffer and
  // cannot complete a conversion cut off above.
  size_t percents = 0;
  while (percents < fmt.size() && fmt[fmt.size() - 1 - percents] == '%') ++percents;
  if (percents % 2) fmt.pop_back();
  fmt += '|';
  std::vector<char> buf(256);
  for (;;) {
    const size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &tm);
    if (n > 0) {
      const std::string_view text(buf.data(), n - 1);
      return FromUtf8Lossy(text.substr(0, Utf8PrefixLength(text, kMaxTimeTextBytes)));
    }
    if (buf.size() >= (1u << 20)) return wxString();
    buf.resize(buf.size() * 4);
  }
}

std::chrono::nanoseconds DelayToNextTick(int second, long nanos, bool perMinute) {
  using std::chrono::nanoseconds;
  using std::chrono::seconds;
  nanos = std::clamp(nanos, 0L, 999999999L);
  // A leap second ends a minute like the 59th.
  const int wholeSecondsLeft = perMinute ? 59 - std::clamp(second, 0, 59) : 0;
  return seconds(wholeSecondsLeft + 1) - nanoseconds(nanos) + kTickLateness;
}

}  // namespace kivo
