#pragma once
// ModifyClockSkin: the clock-skin editor "修改时钟主题". It edits the running
// clock's skin in place (background picture, region code, display elements)
// and the desktop clock shows every change at once. The decisions are the
// SkinEditModel's; this class moves values between it and the controls.
// Saving on OK and undoing otherwise are the caller's.

#include "core/clock_host.h"
#include "core/prompts.h"
#include "core/skin_edit.h"

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxSlider;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;

class ModifyClockSkin : public wxDialog {
 public:
  ModifyClockSkin(wxWindow* parent, kivo::ClockHost& host);
  ~ModifyClockSkin() override;

 private:
  void BuildControls();
  void EnableItemControls(bool enable);
  void RenumberRows();
  // Columns as wide as their texts, the list as wide as its columns.
  void FitList();
  void UpdateAlignmentText();
  // Focus changes also arrive while the dialog closes; edits then would land
  // in a skin the caller is about to save or reload.
  bool Editing() const { return IsModal(); }

  void OnInitDialog(wxInitDialogEvent& event);
  void OnElementSelected(wxListEvent& event);
  void OnElementDeselected(wxListEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnShowClicked(wxCommandEvent& event);
  void OnNameKillFocus(wxFocusEvent& event);
  void OnContentKillFocus(wxFocusEvent& event);
  void OnFont(wxCommandEvent& event);
  void OnColour(wxCommandEvent& event);
  void OnAlignmentRelease(wxScrollEvent& event);
  void OnXChanged(wxSpinEvent& event);
  void OnYChanged(wxSpinEvent& event);
  void OnRegionKillFocus(wxFocusEvent& event);
  void OnBrowse(wxCommandEvent& event);

  kivo::Prompts& m_prompts;
  kivo::SkinEditModel m_model;

  wxTextCtrl* m_textBackground = nullptr;
  wxButton* m_buttonBrowse = nullptr;
  wxTextCtrl* m_textRegion = nullptr;
  wxListCtrl* m_listElements = nullptr;
  wxButton* m_buttonAdd = nullptr;
  wxButton* m_buttonDelete = nullptr;
  wxTextCtrl* m_textName = nullptr;
  wxCheckBox* m_checkShow = nullptr;
  wxTextCtrl* m_textContent = nullptr;
  wxButton* m_buttonFont = nullptr;
  wxButton* m_buttonColour = nullptr;
  wxTextCtrl* m_textAlignment = nullptr;
  wxSlider* m_sliderAlignment = nullptr;
  wxSpinCtrl* m_spinX = nullptr;
  wxSpinCtrl* m_spinY = nullptr;
  std::vector<wxWindow*> m_itemControls;
};
