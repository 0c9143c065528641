/*
 * Puts each question to the user through the toolkit's own modal dialogs and waits for the answer.
 * A cancelled chooser returns false and leaves the caller's output untouched, so the output may
 * hold the current value beforehand.
 */
#include "ui/prompts.h"

#include "ui/skin_font.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>

namespace kivo {

void Prompts::Message(const wxString& text, const wxString& caption) {
  wxMessageBox(text, caption, wxOK | wxCENTRE);
}

bool Prompts::AskYesNo(const wxString& text, const wxString& caption) {
  return wxMessageBox(text, caption, wxYES_NO | wxCENTRE) == wxYES;
}

// The caller makes the dialog, so its parent, filters and folder are settled before this call.
bool Prompts::ChooseFile(wxFileDialog& dialog, wxString& path) {
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  return true;
}

bool Prompts::ChooseFont(wxWindow* parent, const SkinFont& current, SkinFont& chosen) {
  wxFontData data;
  data.SetInitialFont(ToWxFont(current));
  wxFontDialog dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK) return false;
  chosen = FromWxFont(dialog.GetFontData().GetChosenFont());
  return true;
}

bool Prompts::ChooseColour(wxWindow* parent, const Rgba& current, Rgba& chosen) {
  wxColourData data;
  data.SetColour(ToWxColour(current));
  wxColourDialog dialog(parent, &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxColour c = dialog.GetColourData().GetColour();
  // The alpha of current is not carried over: a chosen colour comes back with 254.
  chosen = Rgba{c.Red(), c.Green(), c.Blue(), 254};
  return true;
}

}  // namespace kivo
