#pragma once
// What the programs' application classes share: the per-user lock, the
// user's language for the toolkit's texts, the program icon on every window,
// the toolkit's prompts and an entry point that prepares the process before
// the toolkit starts.

#include "platform/process.h"
#include "ui/program_icon.h"
#include "ui/standard_prompts.h"
#include "ui/translations.h"
#include "ui/user_locale.h"

#include <wx/app.h>
#include <wx/snglinst.h>

class KivoAppBase : public wxApp {
 public:
  bool Initialize(int& argc, wxChar** argv) override {
    const bool ok = wxApp::Initialize(argc, argv);
    kivo::platform::ToolkitStarted();
    if (ok) {
      kivo::platform::LogToStderr();
      // The toolkit's own catalog first, then ours over it.
      kivo::UseUserLocale();
      kivo::InitTranslations();
      kivo::platform::SetDefaultIcons(kivo::ProgramIcons());
    }
    return ok;
  }

 protected:
  // Takes the per-user lock named by the format ("KivoClock-%s") and the
  // login name; false when another process of this user holds it.
  bool TakeUserLock(const char* format) {
    m_checker = new wxSingleInstanceChecker;
    m_checker->Create(wxString::Format(format, wxGetUserId()), wxEmptyString);
    return !m_checker->IsAnotherRunning();
  }

  int OnExit() override {
    delete m_checker;  // releases the lock
    m_checker = nullptr;
    return 0;
  }

  wxSingleInstanceChecker* m_checker = nullptr;
  kivo::ProgramPrompts m_prompts;
};

#define KIVO_IMPLEMENT_APP(AppClass)  \
  wxIMPLEMENT_APP_NO_MAIN(AppClass);  \
  int main(int argc, char** argv) {   \
    kivo::platform::PrepareProcess(); \
    return wxEntry(argc, argv);       \
  }
