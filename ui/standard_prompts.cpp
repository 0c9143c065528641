#include "ui/standard_prompts.h"

#include "core/translate.h"
#include "ui/skin_font.h"

#include <wx/arrstr.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace kivo {

StandardPrompts::StandardPrompts() {
  Register();
}

StandardPrompts::~StandardPrompts() {
  // The toolkit would otherwise go on calling a hook that no longer exists.
  Unregister();
}

int StandardPrompts::Enter(wxDialog* dialog) {
  // Dialogs destroyed without a call to Exit (another hook kept them from
  // showing) leave empty references behind.
  m_modal.erase(
      std::remove_if(m_modal.begin(), m_modal.end(), [](const wxWeakRef<wxWindow>& w) { return !w.get(); }),
      m_modal.end());
  m_modal.emplace_back(dialog);
  // wxID_NONE lets the dialog show; another value would become the result of ShowModal without
  // showing it.
  return wxID_NONE;
}

void StandardPrompts::Exit(wxDialog* dialog) {
  // Searches from the innermost dialog outwards, as that is normally the one closing.
  for (auto it = m_modal.end(); it != m_modal.begin();)
    if ((--it)->get() == dialog) {
      // Erasing invalidates the iterator, so the loop must end here.
      m_modal.erase(it);
      break;
    }
}

wxWindow* StandardPrompts::Asker() const {
  for (auto it = m_modal.rbegin(); it != m_modal.rend(); ++it)
    if (it->get()) return it->get();
  // A dialog shown without ShowModal asks while it has the focus.
  wxWindow* const focus = wxWindow::FindFocus();
  return focus ? wxGetTopLevelParent(focus) : nullptr;
}

namespace {

// A box without a caption of its own is titled with the program's name (the
// toolkit would leave the title empty).
wxString BoxTitle(const wxString& caption) {
  return caption.empty() ? KivoTr("Kivo日历时钟") : caption;
}

}  // namespace

void StandardPrompts::Message(const wxString& text, const wxString& caption) {
  wxMessageBox(text, BoxTitle(caption), wxOK | wxCENTRE);
}

bool StandardPrompts::AskYesNo(const wxString& text, const wxString& caption) {
  return wxMessageBox(text, BoxTitle(caption), wxYES_NO | wxCENTRE) == wxYES;
}

namespace {

// The entry of a chooser's filter list ("text|pattern|text|pattern") that
// lists every file, or 0 when there is none.
int AllFilesFilter(const wxString& wildcard) {
  const wxArrayString parts = wxSplit(wildcard, '|', '\0');
  // Patterns sit at odd positions, two parts to an entry: in "PNG|*.png|All|*.*" the match at 3
  // gives entry 1.
  for (size_t i = 1; i < parts.size(); i += 2)
    if (parts[i] == "*.*" || parts[i] == "*") return static_cast<int>(i / 2);
  return 0;
}

}  // namespace

bool StandardPrompts::ChooseFile(const wxString& message, const wxString& wildcard, wxString& path) {
  wxWindow* const asker = Asker();
  // A destroyed asker reads as null here, so a new dialog does not inherit the folder of an
  // earlier one.
  if (asker != m_folderAsker.get()) m_lastFolder.clear();
  wxFileDialog dialog(asker, message, m_lastFolder, wxEmptyString, wildcard,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // Filters by Windows endings ("*.exe") would hide the programs here.
  dialog.SetFilterIndex(AllFilesFilter(wildcard));
  if (dialog.ShowModal() != wxID_OK) return false;
  path = dialog.GetPath();
  m_lastFolder = dialog.GetDirectory();
  m_folderAsker = asker;
  return true;
}

bool StandardPrompts::ChooseFont(const SkinFont& initial, SkinFont& chosen) {
  wxFontData data;
  data.SetInitialFont(ToWxFont(initial));
  wxFontDialog dialog(Asker(), data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxFont font = dialog.GetFontData().GetChosenFont();
  // An unusable font counts as a cancel and leaves chosen as it was.
  if (!font.IsOk()) return false;
  chosen = FromWxFont(font);
  return true;
}

bool StandardPrompts::ChooseColour(const Rgba& initial, Rgba& chosen) {
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(wxColour(initial.red, initial.green, initial.blue));
  wxColourDialog dialog(Asker(), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxColour c = dialog.GetColourData().GetColour();
  // Only red, green and blue go into the chooser and come back; alpha is set to 254 whatever
  // initial had.
  chosen = Rgba{c.Red(), c.Green(), c.Blue(), 254};
  return true;
}

}  // namespace kivo
