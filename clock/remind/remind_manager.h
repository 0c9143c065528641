#pragma once
// KivoRemindManager: the dialog that lists every reminder of "Task.dat" and
// adds, changes (through KivoSetRemind) and deletes them. After each change
// the clock reloads its day schedule.

#include "core/prompts.h"

#include <wx/dialog.h>

#include <functional>

namespace kivo {
class Prompts;
}
class KivoSetRemind;
class ReminderHost;
class wxButton;
class wxListCtrl;
class wxListEvent;

class KivoRemindManager : public wxDialog {
 public:
  // After each change clock loads what is due again; it outlives the dialog.
  KivoRemindManager(wxWindow* parent, ReminderHost& clock);
  ~KivoRemindManager() override;

  // Re-reads every row in ID order into the list.
  void FillList();

  // Runs an editor and returns its end code: modally by default; tests fill
  // and confirm it in place.
  std::function<int(KivoSetRemind&)> runEditor;

  wxListCtrl* List() const { return m_list; }

 private:
  void Edit(long item);
  long FirstSelected() const;
  // Columns as wide as their texts, the list as wide as its columns.
  void FitToTexts();
  void ReloadSchedule();

  void OnSelected(wxListEvent& event);
  void OnDeselected(wxListEvent& event);
  void OnActivated(wxListEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnModify(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);

  ReminderHost& m_clock;
  kivo::Prompts& m_prompts;
  wxListCtrl* m_list = nullptr;
  wxButton* m_modify = nullptr;
  wxButton* m_delete = nullptr;
};
