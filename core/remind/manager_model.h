#pragma once
// The reminder manager's list, free of any window, for tables of millions of
// rows. Of every row only what ordering and numbering need is held (a few
// bytes a row); the texts of the rows in sight are read from the file when
// the list asks for them, a page at a time.

#include "core/remind/due_groups.h"
#include "core/remind/reminder.h"
#include "core/remind/task_record.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kivo {

// The day-rule columns of a row, read without its texts.
struct RuleFields {
  int dateType = 0;
  int every = 0;
  bool hasDate = false;  // TaskDate reads as "%d-%d-%d"
  LocalDate date;
  int minute = -1;  // of the day; -1: TaskTime does not read as a time
};

RuleFields RuleFieldsOf(const TaskRecord& row);

// The first day from `from` on that a row of the five first rules falls on
// (IsDueOn's rules, in closed form); false when there is none.
bool FirstDueDay(const RuleFields& rule, const LocalDate& from, LocalDate& day);

// The first minute after `after` at which a row of the five first rules
// fires, by the day rules of IsDueOn in closed form (NextDue, which takes
// every rule, steps day by day); -1 when it never fires again.
MinuteStamp NextDueAfter(const RuleFields& rule, MinuteStamp after);

// "yyyy-mm-dd HH:MM"; empty for -1.
wxString FormatStamp(MinuteStamp stamp);

class ManagerModel {
 public:
  enum class Order {
    ById,     // as the table's IDs go, the order the list opens in
    NextDue,  // soonest first; the rows that never come again last, by ID
  };

  explicit ManagerModel(std::string path = "Task.dat");

  // Reads every row's rules and works out its next time after now. Leaves
  // the order and the search as they were. False when the file cannot be
  // read (then the list is empty); an absent file or table reads as empty.
  bool Load(MinuteStamp now);
  // The open failure of the last read, as the store words it; empty when
  // the file could be opened.
  const wxString& OpenFailure() const { return m_openFailure; }

  void SetOrder(Order order);
  Order GetOrder() const { return m_order; }
  // Keeps the rows whose TaskContent holds the text (ASCII letters in
  // either case); an empty text shows all. False when the file could not be
  // searched (then all rows stay shown).
  bool Search(const wxString& text);
  const wxString& SearchText() const { return m_search; }

  // The rows shown, in order.
  size_t Size() const { return m_view.size(); }
  int IdAt(size_t index) const { return m_rows[m_view[index]].id; }
  // The running number the row was given when the table was last read, in
  // ID order from 1: it stays with the row when the list is sorted,
  // searched or a row is removed.
  int NumberAt(size_t index) const { return m_rows[m_view[index]].number; }
  MinuteStamp NextAt(size_t index) const { return m_rows[m_view[index]].next; }
  // The whole row, read from the file with the rows around it in the list
  // when not at hand; a row since removed from the file reads as empty with
  // its ID.
  const Reminder& RecordAt(size_t index);
  // Where the row with that ID is shown; -1 when it is not.
  long IndexOf(int id) const;

  // Takes the row out of the list (it was deleted).
  void Remove(size_t index);

  // How many rows of texts are read together.
  static constexpr size_t kPageRows = 64;

 private:
  static constexpr MinuteStamp kRemoved = -2;
  static constexpr MinuteStamp kLater = -3;  // a later rule's, read whole after the scan
  struct Row {
    int32_t id;
    int32_t number;
    MinuteStamp next;
  };
  void Arrange();
  void ReadPage(size_t index);

  std::string m_path;
  std::vector<Row> m_rows;         // in ID order
  std::vector<uint32_t> m_view;    // indexes into m_rows, as shown
  std::vector<int32_t> m_matches;  // the IDs the search found, ascending
  bool m_searching = false;
  Order m_order = Order::ById;
  wxString m_search;
  wxString m_openFailure;
  std::unordered_map<int, Reminder> m_texts;
};

}  // namespace kivo
