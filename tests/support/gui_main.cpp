// Entry of the GUI test programs: the toolkit up on the test display, the
// programs' own prompts (tests install scripted ones over them), an active
// event loop for Pump(), then the tests.

#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"

#include "platform/process.h"
#include "ui/standard_prompts.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <thread>

namespace kivo::test {

void Pump(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    Pump(10);
  }
  return done();
}

}  // namespace kivo::test

int main(int argc, char** argv) {
  kivo::platform::PrepareProcess();
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return 2;
  wxTheApp->CallOnInit();
  kivo::platform::LogToStderr();
  wxInitAllImageHandlers();
  int result = 0;
  {
    kivo::ProgramPrompts prompts;
    wxGUIEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    result = kivo::test::RunTestsReportingSkips();
    wxEventLoopBase::SetActive(nullptr);
  }
  wxEntryCleanup();
  return result;
}
