#pragma once
// Desktop notices: short messages with a title that pop up and vanish by
// themselves, shown by the desktop's notification service (the freedesktop
// notification interface on the session bus).

#include <wx/string.h>

#include <cstdint>

namespace kivo::platform {

// Icon kinds of a notice.
enum NoticeKind { kNoticeNone = 0, kNoticeInfo = 1, kNoticeWarning = 2, kNoticeError = 3 };

class DesktopNotices {
 public:
  DesktopNotices() = default;
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;

  // Shows title and text with the kind's icon for about timeoutMs; a notice
  // this object showed before is replaced if it is still up. True when the
  // notification service accepted the notice; false without a service or
  // session bus.
  bool Show(const wxString& title, const wxString& text, int kind, int timeoutMs);

 private:
  uint32_t m_lastId = 0;
};

}  // namespace kivo::platform
