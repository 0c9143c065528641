// KivoNTP: started by the clock with "/NetTime" and a server name, it asks
// that server for the time once, sets the clock and tells the clock how it
// went. It has no window of its own, only message boxes for refusals.

#include "core/prompts.h"
#include "core/sntp.h"
#include "ntp/net_time.h"
#include "platform/clock_setter.h"
#include "platform/endpoint.h"
#include "platform/process.h"
#include "ui/standard_prompts.h"
#include "ui/translations.h"

#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <memory>

namespace {
// 0 when the run ended as it should; 1 when a result could not be handed to
// the clock.
int g_exitStatus = 0;
}  // namespace

class KivoNTPApp : public wxApp {
 public:
  bool OnInit() override;

 private:
  std::unique_ptr<wxSingleInstanceChecker> m_checker;
  kivo::ProgramPrompts m_prompts;
};

bool KivoNTPApp::OnInit() {
  kivo::platform::LogToStderr();
  kivo::InitTranslations();
  if (!kivo::platform::ClockIsRunning()) {
    kivo::UserPrompts().Message(KivoTr("抱歉，这是Kivo日历时钟的网络校时模块，无法独立运行。"),
                                KivoTr("提示："));
    return false;
  }
  if (argc == 1) {
    kivo::UserPrompts().Message(KivoTr("抱歉，这是Kivo日历时钟的网络校时模块，无法直接运行。"),
                                KivoTr("提示："));
    return false;
  }
  if (argc != 3 || argv[1] != wxS("/NetTime")) return false;

  m_checker = std::make_unique<wxSingleInstanceChecker>();
  m_checker->Create(wxString::Format("KivoClockNet-%s", wxGetUserId()), wxEmptyString);
  if (m_checker->IsAnotherRunning()) {
    kivo::UserPrompts().Message(KivoTr("正在进行校时，请稍候..."), KivoTr("提示："));
    return false;
  }

  const std::string server = argv[2].utf8_string();
  const int code = kivo::ntp::SetClockFromServer(server, kivo::platform::SetSystemClock);
  if (kivo::platform::SendResultToClock(code) != kivo::platform::SendResult::Ok) g_exitStatus = 1;
  return false;
}

wxIMPLEMENT_APP_NO_MAIN(KivoNTPApp);

int main(int argc, char** argv) {
  kivo::platform::PrepareProcess();
  wxEntry(argc, argv);
  return g_exitStatus;
}
