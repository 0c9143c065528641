#pragma once
// The toolkit's message boxes, file chooser, font and colour dialogs as a
// program's Prompts, installed once at its start.

#include "core/prompts.h"

#include <wx/modalhook.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <vector>

namespace kivo {

class StandardPrompts : public Prompts, private wxModalDialogHook {
 public:
  StandardPrompts();
  ~StandardPrompts() override;

  void Message(const wxString& text, const wxString& caption) override;
  bool AskYesNo(const wxString& text, const wxString& caption) override;
  bool ChooseFile(const wxString& message, const wxString& wildcard, wxString& path) override;
  bool ChooseFont(const SkinFont& initial, SkinFont& chosen) override;
  bool ChooseColour(const Rgba& initial, Rgba& chosen) override;

 private:
  // The open modal dialogs, innermost last: the choosers open over the
  // dialog that asks (message boxes have no parent).
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;
  wxWindow* Asker() const;

  std::vector<wxWeakRef<wxWindow>> m_modal;
  // The file chooser opens where it was left, while the same dialog asks.
  wxWeakRef<wxWindow> m_folderAsker;
  wxString m_lastFolder;
};

// The program's prompts for its whole run (the application class holds them).
class ProgramPrompts {
 private:
  StandardPrompts m_prompts;
  ScopedPrompts m_installed{m_prompts};
};

}  // namespace kivo
