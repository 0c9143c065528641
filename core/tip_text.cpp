/*
 * Prepares the pop-up's text and the geometry of its close button. Line breaking works on UTF-16
 * units and converts back at the end, while the trailer rewriting works on whole lines of the
 * wxString. The functions keep no state between calls.
 */
#include "core/tip_text.h"

#include "core/translate.h"
#include "core/utf16.h"

#include <string>

namespace kivo {
namespace {

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}

}  // namespace

wxString TipSampleText() {
  return KivoTr(
      "1、这只是个提醒的示例窗口，现在的这些文字用以展示主题的样式。\n2、您可以在此修改提示窗口以达到您所满意"
      "的状态。\n");
}

wxString BreakTipText(const wxString& text, int n) {
  if (n < 1) return text;
  const std::u16string units = ToUtf16(text);
  std::u16string result;
  size_t pos = 0;
  for (size_t lf; (lf = units.find(u'\n', pos)) != std::u16string::npos;) {
    size_t f = lf - pos;
    // With n = 3, "abcdefgh" and its line feed become "abc", "def" and "gh". The test is strict,
    // so a remainder of exactly n units gets no extra break.
    while (static_cast<size_t>(n) < f) {
      size_t piece = static_cast<size_t>(n);
      if (piece > 1 && IsHighSurrogate(units[pos + piece - 1]))
        --piece;
      else if (IsHighSurrogate(units[pos + piece - 1]))
        ++piece;
      if (piece >= f) break;  // the rest of the line fits after all
      result.append(units, pos, piece);
      result += u'\n';
      pos += piece;
      f -= piece;
    }
    // The extra unit is the line's own line feed, already in the source.
    result.append(units, pos, f + 1);
    pos += f + 1;
  }
  result.append(units, pos, std::u16string::npos);
  return FromUtf16(result);
}

namespace {

// The hour and minute of a line "(提醒时间: HH:MM)"; false for any other line.
bool ParseTrailer(const wxString& line, int& hour, int& minute) {
  static const wxString kOpen = wxS("(提醒时间: ");
  // The six characters are "HH:MM)", so the fixed indexes below stay in range.
  if (!line.StartsWith(kOpen) || line.length() != kOpen.length() + 6) return false;
  const wxString time = line.substr(kOpen.length());
  if (time[2] != ':' || time[5] != ')') return false;
  int digits[4];
  const size_t at[4] = {0, 1, 3, 4};
  for (int i = 0; i < 4; ++i) {
    const wxUniChar c = time[at[i]];
    if (c < '0' || c > '9') return false;
    digits[i] = static_cast<int>(c.GetValue() - '0');
  }
  hour = digits[0] * 10 + digits[1];
  minute = digits[2] * 10 + digits[3];
  return true;
}

}  // namespace

wxString RewriteReminderTrailers(const wxString& text, const wxString& format) {
  wxString shown;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const wxString line = text.substr(start, end == wxString::npos ? wxString::npos : end - start);
    int hour, minute;
    // hour and minute are set only when ParseTrailer returns true, and are read only then.
    shown += ParseTrailer(line, hour, minute) ? wxString::Format(format, hour, minute) : line;
    if (end == wxString::npos) return shown;
    shown += '\n';
    start = end + 1;
  }
}

bool InCloseArea(double x, double y, int buttonX, int buttonY, double w, double h) {
  // For a button at (100, 50) with a 40 by 20 caption, x runs from 90 to 160 and y from 46 to 76;
  // ButtonFrame ends at 150 and 72.
  return buttonX - 10 < x && x < buttonX + w + 20 && buttonY - 4 < y && y < buttonY + h + 6;
}

FrameRect ButtonFrame(int buttonX, int buttonY, double w, double h) {
  return {buttonX - 10.0, buttonY - 4.0, w + 20, h + 6};
}

}  // namespace kivo
