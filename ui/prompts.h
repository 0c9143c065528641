#pragma once
// The questions dialogs put to the user: messages, yes/no questions and the
// file, font and colour choosers. Dialogs ask through this interface so that
// tests can answer in place of a person; the default shows the real thing.

#include "core/colour.h"
#include "core/skin.h"

#include <wx/msgdlg.h>
#include <wx/string.h>

class wxFileDialog;
class wxWindow;

namespace kivo {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // A modal message box with an OK button, centred, without parent.
  virtual void Message(const wxString& text, const wxString& caption = wxMessageBoxCaptionStr);
  virtual bool AskYesNo(const wxString& text, const wxString& caption);
  // Shows the file dialog; the chosen full path on OK.
  virtual bool ChooseFile(wxFileDialog& dialog, wxString& path);
  // The toolkit's font and colour dialogs, starting from the current value.
  virtual bool ChooseFont(wxWindow* parent, const SkinFont& current, SkinFont& chosen);
  virtual bool ChooseColour(wxWindow* parent, const Rgba& current, Rgba& chosen);
};

}  // namespace kivo
