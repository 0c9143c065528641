#pragma once
// KivoAboutDialog: the program's name and version, its maker, and a button
// that opens the maker's web site.

#include <wx/dialog.h>

class wxButton;
class wxStaticBitmap;
class wxStaticText;

// The maker's web site, opened by "检查更新".
extern const char* const kMakerWebAddress;

class KivoAboutDialog : public wxDialog {
 public:
  KivoAboutDialog(wxWindow* parent, wxWindowID id);
  ~KivoAboutDialog() override;

 private:
  void OnButtonUpdate(wxCommandEvent& event);
  void OnButtonOk(wxCommandEvent& event);

  wxStaticBitmap* m_logo = nullptr;
  wxStaticText* m_textVersion = nullptr;
  wxStaticText* m_textMaker = nullptr;
  wxStaticText* m_textSite = nullptr;
  wxButton* m_buttonUpdate = nullptr;
  wxButton* m_buttonOk = nullptr;
};
