#include "clock/remind/remind_manager.h"

#include "clock/remind/remind_editor.h"
#include "clock/remind/reminder_host.h"
#include "core/remind/reminder_form.h"
#include "core/remind/task_store.h"
#include "core/text.h"
#include "core/translate.h"
#include "ui/fit_columns.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <vector>

namespace {

enum Column { kId, kNumber, kDate, kTime, kContent };
// The least widths of the columns (the first one hidden) and of the list.
const std::vector<int> kColumnWidths = {0, 40, 75, 60, 250};
constexpr int kListWidth = 451, kListHeight = 253;

}  // namespace

KivoRemindManager::KivoRemindManager(wxWindow* parent, ReminderHost& clock)
    : wxDialog(parent, wxID_ANY, KivoTr("管理提醒"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      runEditor([](KivoSetRemind& editor) { return editor.ShowModal(); }),
      m_clock(clock),
      m_prompts(kivo::UserPrompts()) {
  const auto button = [&](wxWindowID id, const wxString& label, const char* name) {
    return new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
  };
  m_list =
      new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(kListWidth, kListHeight),
                     wxLC_REPORT | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, wxS("ID_LISTCTRL_REMIND"));
  wxButton* add = button(wxID_ANY, KivoTr("添加"), "ID_BUTTON_ADD");
  m_modify = button(wxID_ANY, KivoTr("修改"), "ID_BUTTON_MODIFY");
  m_delete = button(wxID_ANY, KivoTr("删除"), "ID_BUTTON_DELETE");
  wxButton* close = button(wxID_OK, KivoTr("关闭"), "wxID_OK");
  m_modify->Disable();
  m_delete->Disable();

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_list, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(add, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->Add(m_modify, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->Add(m_delete, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  row->AddStretchSpacer();
  row->Add(close, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  top->Add(row, 0, wxEXPAND);

  const wxString headings[] = {wxS("ID"), KivoTr("编号"), KivoTr("提醒日期"), KivoTr("提醒时间"),
                               KivoTr("主题内容")};
  for (size_t c = 0; c < kColumnWidths.size(); ++c)
    m_list->AppendColumn(headings[c], wxLIST_FORMAT_LEFT, kColumnWidths[c]);
  SetSizer(top);

  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &KivoRemindManager::OnSelected, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &KivoRemindManager::OnDeselected, this);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &KivoRemindManager::OnActivated, this);
  add->Bind(wxEVT_BUTTON, &KivoRemindManager::OnAdd, this);
  m_modify->Bind(wxEVT_BUTTON, &KivoRemindManager::OnModify, this);
  m_delete->Bind(wxEVT_BUTTON, &KivoRemindManager::OnDelete, this);

  FillList();
  kivo::FitWhenShown(this);
}

KivoRemindManager::~KivoRemindManager() = default;

void KivoRemindManager::FillList() {
  m_list->DeleteAllItems();
  TaskStore store;
  std::vector<TaskRecord> rows;
  if (!store.SelectAllById(rows)) {
    if (store.OpenFailed()) m_prompts.Message(store.OpenFailureMessage());
    FitToTexts();
    return;
  }
  long k = 0;
  for (const TaskRecord& row : rows) {
    const long item = m_list->InsertItem(k, wxEmptyString);
    ++k;
    m_list->SetItem(item, kId, wxString::Format("%d", row.id));
    m_list->SetItem(item, kNumber, wxString::Format("%ld", k));
    m_list->SetItem(item, kDate, kivo::DateRuleText(row));
    m_list->SetItem(item, kTime, row.taskTime);
    m_list->SetItem(item, kContent, kivo::ContentText(row));
  }
  FitToTexts();
}

void KivoRemindManager::FitToTexts() {
  kivo::FitListToTexts(m_list, kColumnWidths, wxSize(kListWidth, kListHeight));
  GetSizer()->SetSizeHints(this);
}

long KivoRemindManager::FirstSelected() const {
  return m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

void KivoRemindManager::ReloadSchedule() {
  m_clock.ReloadReminders();
}

void KivoRemindManager::Edit(long item) {
  if (item < 0) {
    m_prompts.Message(KivoTr("请选择要修改的条目。"));
    return;
  }
  const int id = kivo::ParseCInt(m_list->GetItemText(item, kId).utf8_string());
  KivoSetRemind editor(this, id, m_clock);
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
  Edit(event.GetIndex());
}

void KivoRemindManager::OnAdd(wxCommandEvent&) {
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
  if (!store.DeleteTask(kivo::ParseCInt(m_list->GetItemText(item, kId).utf8_string())) &&
      store.OpenFailed()) {
    m_prompts.Message(store.OpenFailureMessage());
    return;
  }
  // Not re-filled: the running numbers of the other rows stay as they were.
  m_list->DeleteItem(item);
  ReloadSchedule();
}
