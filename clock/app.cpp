// KivoClock's entry: one clock per user, then the clock window.

#include "clock/clock_frame.h"
#include "ui/app_base.h"

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

class KivoClockApp : public KivoAppBase {
 public:
  bool OnInit() override {
    kivo::platform::LogToStderr();
    if (!TakeUserLock("KivoClock-%s")) {
      wxMessageBox(wxS("Kivo日历时钟已启动。"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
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
