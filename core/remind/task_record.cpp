/*
 * Reads and writes the text of a reminder's date and time columns. Both parsers run through
 * ScanSeparated, which moves one shared position along the text while ScanInt takes a number at a
 * time; range checks, where wanted, come afterwards.
 */
#include "core/remind/task_record.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace kivo {
namespace {

// One "%d" conversion at pos: blanks, optional sign, at least one digit;
// clamped to the int range.
bool ScanInt(std::string_view text, size_t& pos, int& value) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  const size_t digits = pos;
  long long v = 0;
  // Capping at INT_MAX + 1 in each round keeps v from overflowing however many digits follow,
  // while still letting a negative number reach INT_MIN. The digits are all consumed, so pos ends
  // just past the number.
  for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
    v = std::min(v * 10 + (text[pos] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (pos == digits) return false;
  if (negative) v = -v;
  value = static_cast<int>(std::min(v, static_cast<long long>(INT_MAX)));
  return true;
}

// "%d<sep>%d..." for count numbers.
bool ScanSeparated(std::string_view text, char separator, int* values, int count) {
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    // The separator must follow the number directly, since blanks are skipped just before a
    // number: "8: 31" reads, "8 :31" does not.
    if (i > 0 && (pos >= text.size() || text[pos++] != separator)) return false;
    if (!ScanInt(text, pos, values[i])) return false;
  }
  return true;
}

}  // namespace

bool ParseTaskDate(std::string_view text, int& year, int& month, int& day) {
  // Read into a local array first, so a failure leaves the caller's values as they were.
  int v[3];
  if (!ScanSeparated(text, '-', v, 3)) return false;
  year = v[0];
  month = v[1];
  day = v[2];
  return true;
}

bool ParseTaskTime(std::string_view text, int& hour, int& minute) {
  int v[2];
  if (!ScanSeparated(text, ':', v, 2) || v[0] < 0 || v[0] > 23 || v[1] < 0 || v[1] > 59) return false;
  hour = v[0];
  minute = v[1];
  return true;
}

wxString FormatTaskTime(int hour, int minute) {
  return wxString::Format("%.2d:%.2d", hour, minute);
}

}  // namespace kivo
