#pragma once
// The text of a fired group as the pop-up shows it.

#include "core/remind/day_schedule.h"

#include <string>

namespace kivo {

// What the shared block holds besides its terminating zero.
constexpr size_t kPopupTextCapacity = 255;

// One text entry: its content and a line feed; several: "%d、%s\n" for each,
// numbered from 1 in schedule order. Then the trailer "(提醒时间: %.2d:%.2d)"
// with hour and minute. Empty when the group has no text entry. A NUL in a
// content ends a line there.
// A text over kPopupTextCapacity code units is shortened before the trailer,
// on a character boundary, and marked with "…" and a line feed; the trailer
// always stays whole.
std::u16string BuildPopupText(const DaySchedule& group, int hour, int minute);

}  // namespace kivo
