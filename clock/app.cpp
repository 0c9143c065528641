// KivoClock's entry: one clock per user, then the clock window.

#include "clock/clock_frame.h"
#include "core/translate.h"
#include "ui/app_base.h"

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {
// The running clock answers at once unless its event loop is stuck.
constexpr int kShowTimeoutMs = 5000;
}  // namespace

class KivoClockApp : public KivoAppBase {
 public:
  bool OnInit() override {
    kivo::platform::LogToStderr();
    if (!TakeUserLock("KivoClock-%s")) {
      // Without a tray the running clock's menu may be out of reach (hidden
      // or click-through): that clock brings it back.
      kivo::platform::AskClockToShow(kShowTimeoutMs);
      wxMessageBox(KivoTr("Kivo日历时钟已启动。"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
      return false;
    }
    wxInitAllImageHandlers();
    auto* frame = new KivoClockFrame(nullptr, wxID_ANY);
    g_clockFrame = frame;
    frame->Show(true);
    SetTopWindow(frame);
    return true;
  }
};

KIVO_IMPLEMENT_APP(KivoClockApp)
