#pragma once
// KivoSetRemind: the dialog in which one reminder is added (ID 0) or
// changed. OK checks the inputs, writes the row to "Task.dat" and ends the
// dialog with wxID_OK; a refused input or a failed write leaves it open.

#include "core/remind/reminder_form.h"

#include "core/prompts.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>

#include <ctime>
#include <vector>

namespace kivo {
class Prompts;
}
class ReminderHost;
class wxCheckBox;
class wxChoice;
class wxChoicebook;
class wxDatePickerCtrl;
class wxSlider;
class wxSpinButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

class KivoSetRemind : public wxDialog {
 public:
  // A new reminder starts from the time of clock, which outlives the dialog.
  KivoSetRemind(wxWindow* parent, int taskId, const ReminderHost& clock);
  ~KivoSetRemind() override;

  int TaskId() const { return m_taskId; }
  // 0 the hour box, 1 the minute box.
  int SpinTarget() const { return m_spinTarget; }
  wxFileDialog& FileDialog() { return *m_fileDialog; }

  // The inputs as the controls hold them, and back.
  kivo::ReminderForm ReadForm() const;
  void ShowForm(const kivo::ReminderForm& form);
  // A new reminder's inputs for that day (chosen in the calendar) in place
  // of today's.
  void StartOn(const kivo::LocalDate& day);

  // Shows the program inputs for the slider at 1, the message box at 0.
  void UpdateContentControls();

 private:
  // The clock's current local time.
  std::tm ClockNow() const;
  void BuildControls();
  wxWindow* BuildContentPanel(wxWindow* parent);
  void LoadRow();
  // The lunar month chooser listing the months of the lunar year chosen,
  // that month (or, when the year has no such leap month, its ordinary
  // twin) selected.
  void ListLunarMonths(int month, bool leap);
  // The end applies to repeating rules, its date or count to its choice.
  void UpdateEndControls();
  void Step(bool up);
  void EndWith(int code);

  void OnTimeBoxLeftDown(wxMouseEvent& event);
  void OnSpinUp(wxSpinEvent& event);
  void OnSpinDown(wxSpinEvent& event);
  void OnWorkday(wxCommandEvent& event);
  void OnSlider(wxCommandEvent& event);
  void OnBrowse(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  int m_taskId;
  const ReminderHost& m_clock;
  int m_spinTarget = 0;
  kivo::Prompts& m_prompts;
  // A child window: the dialog destroys it with itself.
  wxFileDialog* m_fileDialog = nullptr;

  wxTextCtrl* m_hour = nullptr;
  wxTextCtrl* m_minute = nullptr;
  wxSpinButton* m_spin = nullptr;
  wxChoicebook* m_book = nullptr;
  wxDatePickerCtrl* m_date = nullptr;
  wxDatePickerCtrl* m_startDate = nullptr;
  wxSpinCtrl* m_everyDays = nullptr;
  wxCheckBox* m_weekdays[7] = {};  // index 0 Sunday
  wxCheckBox* m_workday = nullptr;
  wxSpinCtrl* m_monthDay = nullptr;
  wxSpinCtrl* m_yearMonth = nullptr;
  wxSpinCtrl* m_yearDay = nullptr;
  wxSpinCtrl* m_lunarYear = nullptr;
  wxChoice* m_lunarMonth = nullptr;
  std::vector<kivo::LunarMonthChoice> m_lunarMonths;
  wxChoice* m_lunarDay = nullptr;
  wxChoice* m_lunarMonthDay = nullptr;
  wxSpinCtrl* m_weeks = nullptr;
  wxCheckBox* m_weeksDays[7] = {};  // index 0 Sunday
  wxDatePickerCtrl* m_weeksStart = nullptr;
  wxChoice* m_nth = nullptr;
  wxChoice* m_nthWeekday = nullptr;
  wxChoice* m_end = nullptr;
  wxDatePickerCtrl* m_endDate = nullptr;
  wxSpinCtrl* m_count = nullptr;
  wxSpinCtrl* m_notice = nullptr;
  wxChoice* m_noticeUnit = nullptr;
  wxCheckBox* m_noticeAtTime = nullptr;
  // What the form carries unseen (ReminderForm::countFrom, firstDay).
  kivo::LocalDate m_countFrom, m_firstDay;
  wxSlider* m_slider = nullptr;
  wxStaticText* m_programLabel = nullptr;
  wxTextCtrl* m_program = nullptr;
  wxStaticText* m_argumentsLabel = nullptr;
  wxTextCtrl* m_arguments = nullptr;
  wxWindow* m_browse = nullptr;
  wxTextCtrl* m_message = nullptr;
};
