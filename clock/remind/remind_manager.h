#pragma once
// KivoRemindManager: the dialog that lists every reminder of "Task.dat" and
// adds, changes (through KivoSetRemind) and deletes them. After each change
// the clock reloads its day schedule. The list is virtual: it asks the
// manager's model (core/remind/manager_model.h) for the rows in sight, so a
// table of a million rows opens as fast as one of a hundred.

#include "core/prompts.h"
#include "core/remind/manager_model.h"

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
class wxSearchCtrl;

class KivoRemindManager : public wxDialog {
 public:
  // After each change clock loads what is due again; it outlives the dialog.
  KivoRemindManager(wxWindow* parent, ReminderHost& clock);
  ~KivoRemindManager() override;

  // Re-reads every row into the list, in the order and with the search
  // shown.
  void FillList();
  // Sorts by the next time (as a click on its heading does) or back by ID
  // (a click on "编号").
  void SortBy(kivo::ManagerModel::Order order);
  // Shows only the reminders whose text holds this (as typing in the search
  // box does); empty shows all.
  void SearchFor(const wxString& text);

  // Runs an editor and returns its end code: modally by default; tests fill
  // and confirm it in place.
  std::function<int(KivoSetRemind&)> runEditor;

  wxListCtrl* List() const { return m_list; }
  wxSearchCtrl* SearchBox() const { return m_search; }
  kivo::ManagerModel& Model() { return m_model; }

 private:
  void Edit(long item);
  long FirstSelected() const;
  // Columns as wide as the texts of the first rows, the list as wide as its
  // columns.
  void FitToTexts();
  // The list's rows and sort mark as the model has them.
  void ShowModel();
  void ReloadSchedule();

  void OnSelected(wxListEvent& event);
  void OnDeselected(wxListEvent& event);
  void OnActivated(wxListEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnModify(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnColumnClick(wxListEvent& event);

  ReminderHost& m_clock;
  kivo::Prompts& m_prompts;
  kivo::ManagerModel m_model;
  wxListCtrl* m_list = nullptr;
  wxSearchCtrl* m_search = nullptr;
  wxButton* m_modify = nullptr;
  wxButton* m_delete = nullptr;
};
