#include "core/remind/popup_text.h"

#include "core/utf16.h"

namespace kivo {
namespace {

// The shared block's text ends at its first NUL, and a content with one (a
// file changed by other means) would lose the rest and the trailer: it ends
// a line instead.
wxString NulAsLineEnd(wxString content) {
  content.Replace(wxString(wxUniChar(0), 1), "\n");
  return content;
}

}  // namespace

std::u16string BuildPopupText(const DaySchedule& group, int hour, int minute) {
  const auto isText = [](const ScheduleEntry& e) {
    return e.type == static_cast<int>(TaskType::TextMessage);
  };
  int texts = 0;
  for (const ScheduleEntry& e : group.entries) texts += isText(e);
  if (texts == 0) return {};

  wxString body;
  int number = 0;
  for (const ScheduleEntry& e : group.entries) {
    if (!isText(e)) continue;
    const wxString content = NulAsLineEnd(e.content);
    if (texts == 1)
      body = content + "\n";
    else
      body += wxString::Format(wxS("%d、%s\n"), ++number, content);
  }
  std::u16string text = ToUtf16(body);
  const std::u16string trailer = ToUtf16(wxString::Format(wxS("(提醒时间: %.2d:%.2d)"), hour, minute));
  if (text.size() + trailer.size() > kPopupTextCapacity) {
    const std::u16string_view mark = u"…\n";
    text.resize(Utf16PrefixLength(text, kPopupTextCapacity - trailer.size() - mark.size()));
    text += mark;
  }
  return text + trailer;
}

}  // namespace kivo
