// KivoClock's entry: one clock per user, then the clock window.

#include "clock/clock_frame.h"
#include "platform/process.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

class KivoClockApp : public wxApp {
 public:
  bool OnInit() override {
    kivo::platform::LogToStderr();
    m_checker = new wxSingleInstanceChecker;
    m_checker->Create(wxString::Format("KivoClock-%s", wxGetUserId()), wxEmptyString);
    if (m_checker->IsAnotherRunning()) {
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

  int OnExit() override {
    delete m_checker;
    m_checker = nullptr;
    return 0;
  }

 private:
  wxSingleInstanceChecker* m_checker = nullptr;
};

wxIMPLEMENT_APP_NO_MAIN(KivoClockApp);

int main(int argc, char** argv) {
  kivo::platform::PrepareProcess();
  return wxEntry(argc, argv);
}
