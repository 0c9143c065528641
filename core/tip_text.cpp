/*
 * Prepares the pop-up's paragraphs and the geometry of its button. Paragraphs come either from
 * whole reminder groups, which already hold hour and minute as numbers, or from plain text, whose
 * trailer lines are first recognised and rewritten and which is then split at line feeds. Both
 * ways give the same lead and text pairs.
 */
#include "core/tip_text.h"

#include "core/translate.h"
#include "core/utf16.h"

#include <string>

namespace kivo {

wxString TipSampleText() {
  return KivoTr(
      "1、这只是个提醒的示例窗口，现在的这些文字用以展示主题的样式。\n2、您可以在此修改提示窗口以达到您所满意"
      "的状态。\n");
}

namespace {

// The hour and minute of a line "(提醒时间: HH:MM)"; false for any other line.
bool ParseTrailer(const wxString& line, int& hour, int& minute) {
  static const wxString kOpen = wxS("(提醒时间: ");
  // The six characters after the opening are "HH:MM)", so in "08:30)" the colon is at index 2 and
  // the bracket at 5. The exact length makes the fixed indexes below valid.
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
    // Read only when ParseTrailer returns true, which is when it has set both.
    int hour, minute;
    shown += ParseTrailer(line, hour, minute) ? wxString::Format(format, hour, minute) : line;
    if (end == wxString::npos) return shown;
    shown += '\n';
    start = end + 1;
  }
}

std::vector<TipParagraph> TipParagraphsOf(const std::vector<TipGroup>& groups, const wxString& format) {
  std::vector<TipParagraph> out;
  for (const TipGroup& g : groups) {
    // Starts again for each group and stays unused for a lone text, whose lead is empty.
    int number = 0;
    for (const wxString& text : g.texts)
      out.push_back({g.texts.size() > 1 ? wxString::Format(wxS("%d、"), ++number) : wxString(), text});
    out.push_back({wxString(), wxString::Format(format, g.hour, g.minute)});
  }
  return out;
}

std::vector<TipParagraph> TipParagraphsOf(const wxString& text, const wxString& format) {
  std::vector<TipParagraph> out;
  const wxString shown = RewriteReminderTrailers(text, format);
  size_t start = 0;
  // A final line feed adds no empty paragraph, while a blank line in between does: "a\n" gives one
  // paragraph, "a\n\nb" three.
  while (start < shown.length()) {
    const size_t end = shown.find('\n', start);
    const wxString line = shown.substr(start, end == wxString::npos ? wxString::npos : end - start);
    size_t digits = 0;
    while (digits < line.length() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // "12、abc" splits into "12、" and "abc". Something must follow the mark, so "1、" alone stays an
    // ordinary line.
    if (digits > 0 && digits + 1 < line.length() && line[digits] == wxUniChar(0x3001))
      out.push_back({line.substr(0, digits + 1), line.substr(digits + 1)});
    else
      out.push_back({wxString(), line});
    if (end == wxString::npos) break;
    start = end + 1;
  }
  return out;
}

bool InCloseArea(double x, double y, int buttonX, int buttonY, double w, double h) {
  // With buttonX 100 and w 40 the frame spans 90 to 150 and clicks count between 90 and 160.
  return buttonX - 10 < x && x < buttonX + w + 20 && buttonY - 4 < y && y < buttonY + h + 6;
}

FrameRect ButtonFrame(int buttonX, int buttonY, double w, double h) {
  return {buttonX - 10.0, buttonY - 4.0, w + 20, h + 6};
}

}  // namespace kivo
