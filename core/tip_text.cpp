#include "core/tip_text.h"

#include "core/utf16.h"

#include <string>

namespace kivo {
namespace {

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }

}  // namespace

const wchar_t* const kTipSampleText =
    L"1、这只是个提醒的示例窗口，现在的这些文字用以展示主题的样式。\n2、您可以在此修改提示窗口以达到您所满意的状态。\n";

wxString BreakTipText(const wxString& text, int n) {
  if (n < 1) return text;
  const std::u16string units = ToUtf16(text);
  std::u16string result;
  size_t pos = 0;
  for (size_t lf; (lf = units.find(u'\n', pos)) != std::u16string::npos;) {
    size_t f = lf - pos;
    while (static_cast<size_t>(n) < f) {
      size_t piece = static_cast<size_t>(n);
      if (piece > 1 && IsHighSurrogate(units[pos + piece - 1])) --piece;
      else if (IsHighSurrogate(units[pos + piece - 1])) ++piece;
      if (piece >= f) break;  // the rest of the line fits after all
      result.append(units, pos, piece);
      result += u'\n';
      pos += piece;
      f -= piece;
    }
    result.append(units, pos, f + 1);
    pos += f + 1;
  }
  result.append(units, pos, std::u16string::npos);
  return FromUtf16(result);
}

wxString RewriteReminderTrailer(const wxString& text, const wxString& format) {
  static const wxString kOpen = wxS("(提醒时间: ");
  const size_t at = text.rfind(kOpen);
  if (at == wxString::npos) return text;
  const wxString time = text.substr(at + kOpen.length());
  const auto digit = [&](size_t i) {
    const wxUniChar c = time[i];
    return c >= '0' && c <= '9' ? static_cast<int>(c.GetValue() - '0') : -1;
  };
  if (time.length() != 6 || time[2] != ':' || time[5] != ')') return text;
  const int h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
  if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0) return text;
  const int hour = h1 * 10 + h2, minute = m1 * 10 + m2;
  return text.substr(0, at) + wxString::Format(format, hour, minute);
}

bool InCloseArea(double x, double y, int buttonX, int buttonY, double w, double h) {
  return buttonX - 10 < x && x < buttonX + w + 20 && buttonY - 4 < y && y < buttonY + h + 6;
}

FrameRect ButtonFrame(int buttonX, int buttonY, double w, double h) {
  return {buttonX - 10.0, buttonY - 4.0, w + 20, h + 6};
}

}  // namespace kivo
