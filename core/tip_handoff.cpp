/*
 * Turns groups of reminder texts into one length-prefixed byte string and back, and a screen point
 * into "x,y" and back. The decoder moves one offset through the bytes, taking group lines by their
 * line feed and texts by their stated length. It gathers the groups in a local list that reaches
 * the caller only after the last byte has been accepted.
 */
#include "core/tip_handoff.h"

#include "core/text.h"

#include <charconv>
#include <cstdio>

namespace kivo {
namespace {

constexpr std::string_view kHeader = "KivoTip 1\n";

// The line from `at` up to its line feed; false when there is none.
bool TakeLine(std::string_view bytes, size_t& at, std::string_view& line) {
  const size_t end = bytes.find('\n', at);
  if (end == std::string_view::npos) return false;
  line = bytes.substr(at, end - at);
  at = end + 1;
  return true;
}

bool TwoDigits(std::string_view s, int& value) {
  if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  value = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

bool ParseGroupLine(std::string_view line, TipGroup& group) {
  return line.size() == 6 && line[0] == '@' && line[3] == ':' && TwoDigits(line.substr(1, 2), group.hour) &&
         TwoDigits(line.substr(4, 2), group.minute) && group.hour < 24 && group.minute < 60;
}

}  // namespace

std::string EncodeTipGroups(const std::vector<TipGroup>& groups) {
  std::string out(kHeader);
  char time[16];
  for (const TipGroup& g : groups) {
    std::snprintf(time, sizeof time, "@%02d:%02d\n", g.hour % 100, g.minute % 100);
    out += time;
    for (const wxString& text : g.texts) {
      const std::string bytes = text.utf8_string();
      // Counted in UTF-8 bytes, not characters: "知道" is written as "6 知道".
      out += std::to_string(bytes.size());
      out += ' ';
      out += bytes;
      out += '\n';
    }
  }
  return out;
}

bool DecodeTipGroups(std::string_view bytes, std::vector<TipGroup>& groups) {
  groups.clear();
  if (bytes.size() > kTipGroupsMaxBytes || bytes.substr(0, kHeader.size()) != kHeader) return false;
  std::vector<TipGroup> read;
  for (size_t at = kHeader.size(); at < bytes.size();) {
    // A text's record opens with its length, so an '@' here can only start a group; one inside a
    // text is stepped over with that text.
    if (bytes[at] == '@') {
      std::string_view line;
      TipGroup group;
      if (!TakeLine(bytes, at, line) || !ParseGroupLine(line, group)) return false;
      read.push_back(std::move(group));
      continue;
    }
    if (read.empty()) return false;  // a text belongs to a group
    size_t length = 0;
    const char* first = bytes.data() + at;
    const auto [end, error] = std::from_chars(first, bytes.data() + bytes.size(), length);
    // The test against the end of the bytes must come before *end is read.
    if (error != std::errc() || end == first || end == bytes.data() + bytes.size() || *end != ' ')
      return false;
    at = static_cast<size_t>(end - bytes.data()) + 1;
    // Comparing with what is left, rather than adding length to at, keeps a huge length from
    // wrapping. For "3 abc\n" four bytes remain after the blank, so 3 leaves room for the line
    // feed.
    if (length >= bytes.size() - at || bytes[at + length] != '\n') return false;
    read.back().texts.push_back(FromUtf8Lossy(bytes.substr(at, length)));
    at += length + 1;
  }
  groups = std::move(read);
  return true;
}

std::string FormatTipPlace(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

bool ParseTipPlace(std::string_view text, int& x, int& y) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const auto whole = [](std::string_view s, int& v) {
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && error == std::errc() && end == s.data() + s.size();
  };
  // x is already overwritten when only the second number fails, as with "5,a".
  return whole(text.substr(0, comma), x) && whole(text.substr(comma + 1), y);
}

}  // namespace kivo
