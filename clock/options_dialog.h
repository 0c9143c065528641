#pragma once
// KivoOption: the options dialog. Appearance (theme, zoom, opacity, the two
// skin editors) is previewed live on the clock and saved or undone when the
// dialog closes; the system page (autostart, click-through, chime,
// visibility, time server) takes effect on OK. The decisions are the
// OptionsModel's; this class moves values between it and the controls.

#include "core/options_model.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListbook;
class wxSlider;

class KivoOption : public wxDialog {
 public:
  // The dialog previews on the clock of host.
  KivoOption(wxWindow* parent, kivo::ClockHost& host);
  ~KivoOption() override;

  // What closing the dialog with this result does: OK saves, anything else
  // restores the clock's look from the settings file.
  void Conclude(int result);

 private:
  wxWindow* BuildAppearancePage(wxWindow* book);
  wxWindow* BuildSystemPage(wxWindow* book);

  void OnInitOptions(wxInitDialogEvent& event);
  void OnThemeSelected(wxCommandEvent& event);
  void OnModifyClockSkin(wxCommandEvent& event);
  void OnModifyTipSkin(wxCommandEvent& event);
  void OnZoomCheck(wxCommandEvent& event);
  void OnZoomSlider(wxScrollEvent& event);
  void OnOpacitySlider(wxScrollEvent& event);
  void OnNtpNow(wxCommandEvent& event);
  void OnNtpTimer(wxTimerEvent& event);

  kivo::ClockHost& m_host;
  kivo::OptionsModel m_model;

  wxListbook* m_book = nullptr;
  wxChoice* m_choiceTheme = nullptr;
  wxButton* m_buttonModifyClockSkin = nullptr;
  wxButton* m_buttonModifyTipSkin = nullptr;
  wxCheckBox* m_checkZoom = nullptr;
  wxSlider* m_sliderZoom = nullptr;
  wxSlider* m_sliderOpacity = nullptr;
  wxCheckBox* m_checkAutorun = nullptr;
  wxCheckBox* m_checkShadow = nullptr;
  wxCheckBox* m_checkRepeater = nullptr;
  wxCheckBox* m_checkShowClock = nullptr;
  wxComboBox* m_comboNtp = nullptr;
  wxButton* m_buttonNtp = nullptr;
  wxTimer m_ntpTimer;
};
