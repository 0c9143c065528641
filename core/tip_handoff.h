#pragma once
// The fired reminders as the clock hands them to the pop-up beside the
// 512-byte block, which holds only a shortened text: every reminder's own
// text whole, grouped by the minute shown in each group's trailer.
//
// The bytes (UTF-8): the line "KivoTip 1", then for each group a line
// "@HH:MM", then for each of its reminders its length in bytes in decimal, a
// blank, the text itself and a line feed. A text may hold anything, line
// feeds included; the length says where it ends.

#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct TipGroup {
  int hour = 0;
  int minute = 0;
  std::vector<wxString> texts;  // in the order of the rows

  bool operator==(const TipGroup& o) const {
    return hour == o.hour && minute == o.minute && texts == o.texts;
  }
};

// The reader takes no more than this (a user types nothing near it).
constexpr size_t kTipGroupsMaxBytes = 16u << 20;

std::string EncodeTipGroups(const std::vector<TipGroup>& groups);
// False (and no groups) for bytes that are not such a text in every part, or
// longer than kTipGroupsMaxBytes. Invalid UTF-8 in a text reads as U+FFFD.
bool DecodeTipGroups(std::string_view bytes, std::vector<TipGroup>& groups);

// Where the pop-up comes up: on the monitor holding this point (the clock's
// middle, in screen pixels), handed over in this variable as "x,y".
constexpr char kTipPlaceVariable[] = "KIVO_TIP_AT";
std::string FormatTipPlace(int x, int y);
// False for anything but two decimal integers, which may be negative.
bool ParseTipPlace(std::string_view text, int& x, int& y);

}  // namespace kivo
