/*
 * Shows the reminders in a virtual list and turns button, row, heading and search events into
 * changes of the model or of the stored table. The list holds no texts of its own: each cell is
 * fetched from m_model by row index, so the model has to change before the list is counted or
 * redrawn. A confirmed editor leads to a full reload of the model, a deletion takes out just its
 * row, and both then make the clock reload its schedule. Sorting and searching touch only the
 * model and the view.
 */
#include "clock/remind/remind_manager.h"

#include "clock/remind/remind_editor.h"
#include "clock/remind/reminder_host.h"
#include "core/remind/reminder_form.h"
#include "core/remind/rule_words.h"
#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/translate.h"
#include "ui/fit_columns.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>

#include <ctime>
#include <vector>

namespace {

// The values serve as column positions: the widths, the headings, the cell texts and the heading
// clicks rely on this same order, so a new column has to be added to all of them.
enum Column { kId, kNumber, kDate, kTime, kNext, kContent };
// The least widths of the columns (the first one hidden) and of the list.
const std::vector<int> kColumnWidths = {0, 40, 75, 60, 110, 250};
constexpr int kListWidth = 451, kListHeight = 253;
// The columns fit the texts of this many rows from the top: measuring a
// million would take longer than reading them.
constexpr long kMeasuredRows = 200;

// The list asks the model for the texts of the rows it draws.
class ReminderList : public wxListCtrl {
 public:
  ReminderList(wxWindow* parent, kivo::ManagerModel& model)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(kListWidth, kListHeight),
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator,
                   wxS("ID_LISTCTRL_REMIND")),
        m_model(model) {}

  // Called by the list while it draws, so the texts are made on demand. A row outside the model
  // gives an empty text instead of an index past its end; with 3 rows, item 3 is already outside.
  wxString OnGetItemText(long item, long column) const override {
    if (item < 0 || static_cast<size_t>(item) >= m_model.Size()) return wxString();
    switch (column) {
      case kId:
        return wxString::Format("%d", m_model.IdAt(item));
      case kNumber:
        return wxString::Format("%d", m_model.NumberAt(item));
      case kDate:
        return kivo::FormatRuleWords(m_model.RecordAt(item));
      case kTime:
        return m_model.RecordAt(item).row.taskTime;
      case kNext:
        return kivo::FormatStamp(m_model.NextAt(item));
      case kContent:
        return kivo::ContentText(m_model.RecordAt(item).row);
      default:
        return wxString();
    }
  }

 private:
  kivo::ManagerModel& m_model;
};

}  // namespace

KivoRemindManager::KivoRemindManager(wxWindow* parent, ReminderHost& clock)
    : wxDialog(parent, wxID_ANY, KivoTr("管理提醒"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      runEditor([](KivoSetRemind& editor) { return editor.ShowModal(); }),
      m_clock(clock),
      m_prompts(kivo::UserPrompts()) {
  // The name given to each button is its window name, not a text the user sees.
  const auto button = [&](wxWindowID id, const wxString& label, const char* name) {
    return new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
  };
  m_search = new wxSearchCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("ID_SEARCH_REMIND"));
  m_search->SetDescriptiveText(KivoTr("搜索提醒内容"));
  m_list = new ReminderList(this, m_model);
  wxButton* add = button(wxID_ANY, KivoTr("添加"), "ID_BUTTON_ADD");
  m_modify = button(wxID_ANY, KivoTr("修改"), "ID_BUTTON_MODIFY");
  m_delete = button(wxID_ANY, KivoTr("删除"), "ID_BUTTON_DELETE");
  // Needs no handler here: wxDialog itself ends on a button with wxID_OK.
  wxButton* close = button(wxID_OK, KivoTr("关闭"), "wxID_OK");
  // Both act on the selected row, so they stay disabled until OnSelected enables them.
  m_modify->Disable();
  m_delete->Disable();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_search, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
  top->Add(m_list, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(add, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->Add(m_modify, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->Add(m_delete, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->AddStretchSpacer();
  row->Add(close, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  top->Add(row, 0, wxEXPAND);

  const wxString headings[] = {wxS("ID"),          KivoTr("编号"),     KivoTr("提醒日期"),
                               KivoTr("提醒时间"), KivoTr("下次提醒"), KivoTr("主题内容")};
  for (size_t c = 0; c < kColumnWidths.size(); ++c)
    m_list->AppendColumn(headings[c], wxLIST_FORMAT_LEFT, kColumnWidths[c]);
  SetSizer(top);

  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &KivoRemindManager::OnSelected, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &KivoRemindManager::OnDeselected, this);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &KivoRemindManager::OnActivated, this);
  m_list->Bind(wxEVT_LIST_COL_CLICK, &KivoRemindManager::OnColumnClick, this);
  // The text event comes with each change of the box, so the list narrows while the user types,
  // and clearing the box shows all rows again.
  m_search->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SearchFor(m_search->GetValue()); });
  add->Bind(wxEVT_BUTTON, &KivoRemindManager::OnAdd, this);
  m_modify->Bind(wxEVT_BUTTON, &KivoRemindManager::OnModify, this);
  m_delete->Bind(wxEVT_BUTTON, &KivoRemindManager::OnDelete, this);

  // Comes last because filling needs the list with its columns, and fitting needs the sizer
  // already set.
  FillList();
  kivo::FitWhenShown(this);
}

KivoRemindManager::~KivoRemindManager() = default;

void KivoRemindManager::FillList() {
  // The time is the clock's own, not the system's, so the next times agree with what that clock
  // will fire.
  const time_t now = m_clock.Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  // A failure without a message stays silent; either way the list then shows what the model holds.
  if (!m_model.Load(kivo::StampOf(tm)) && !m_model.OpenFailure().empty())
    m_prompts.Message(m_model.OpenFailure());
  ShowModel();
  FitToTexts();
}

void KivoRemindManager::ShowModel() {
  // Selections belong to places in the list, which now hold other rows.
  m_list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  // A virtual list learns its length only from this count; the refresh below makes it ask for the
  // texts again.
  m_list->SetItemCount(static_cast<long>(m_model.Size()));
  m_list->ShowSortIndicator(m_model.GetOrder() == kivo::ManagerModel::Order::NextDue ? kNext : kNumber);
  m_list->Refresh();
}

void KivoRemindManager::SortBy(kivo::ManagerModel::Order order) {
  m_model.SetOrder(order);
  ShowModel();
}

void KivoRemindManager::SearchFor(const wxString& text) {
  if (!m_model.Search(text) && !m_model.OpenFailure().empty()) m_prompts.Message(m_model.OpenFailure());
  ShowModel();
}

void KivoRemindManager::FitToTexts() {
  kivo::FitListToTexts(m_list, kColumnWidths, wxSize(kListWidth, kListHeight), kMeasuredRows);
  // Makes the dialog fit the new list size and keeps it from being made smaller than its contents
  // need.
  GetSizer()->SetSizeHints(this);
}

long KivoRemindManager::FirstSelected() const {
  // The search starts before row 0 and gives -1 when nothing is selected, which Edit and OnDelete
  // answer with a message.
  return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void KivoRemindManager::ReloadSchedule() {
  m_clock.ReloadReminders();
}

void KivoRemindManager::Edit(long item) {
  if (item < 0 || static_cast<size_t>(item) >= m_model.Size()) {
    m_prompts.Message(KivoTr("请选择要修改的条目。"));
    return;
  }
  // The editor gets the reminder's ID, since a row index changes its meaning with sorting and
  // searching.
  const int id = m_model.IdAt(static_cast<size_t>(item));
  KivoSetRemind editor(this, id, m_clock);
  // A cancelled editor has written nothing, so neither the list nor the schedule is reloaded.
  if (runEditor(editor) != wxID_OK) return;
  FillList();
  ReloadSchedule();
}

void KivoRemindManager::OnSelected(wxListEvent&) {
  m_modify->Enable();
  m_delete->Enable();
}

void KivoRemindManager::OnDeselected(wxListEvent&) {
  m_modify->Disable();
  m_delete->Disable();
}

void KivoRemindManager::OnActivated(wxListEvent& event) {
  // Takes the row from the event, not from the selection, as it is the activated one that counts.
  Edit(event.GetIndex());
}

void KivoRemindManager::OnAdd(wxCommandEvent&) {
  // ID 0 tells the editor to add a row instead of changing one.
  KivoSetRemind editor(this, 0, m_clock);
  if (runEditor(editor) != wxID_OK) return;
  FillList();
  ReloadSchedule();
}

void KivoRemindManager::OnModify(wxCommandEvent&) {
  Edit(FirstSelected());
}

void KivoRemindManager::OnDelete(wxCommandEvent&) {
  const long item = FirstSelected();
  if (item < 0) {
    m_prompts.Message(KivoTr("请选择要删除的条目。"));
    return;
  }
  TaskStore store;
  if (!store.DeleteTask(m_model.IdAt(static_cast<size_t>(item))) && store.OpenFailed()) {
    m_prompts.Message(store.OpenFailureMessage());
    return;
  }
  // Not re-filled: the running numbers of the other rows stay as they were.
  m_model.Remove(static_cast<size_t>(item));
  // Follows the removal from the model, so both have the same length again: after deleting item 2
  // of 5, each has 4 rows and index 2 stands for the former item 3.
  m_list->DeleteItem(item);
  m_list->Refresh();
  ReloadSchedule();
}

// Clicks on other headings change nothing, and a second click on the same one does not reverse the
// order.
void KivoRemindManager::OnColumnClick(wxListEvent& event) {
  if (event.GetColumn() == kNext) SortBy(kivo::ManagerModel::Order::NextDue);
  if (event.GetColumn() == kNumber) SortBy(kivo::ManagerModel::Order::ById);
}
