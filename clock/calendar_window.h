#pragma once
// KivoCalendarWindow: the calendar of the clock's menu item "日历(&L)". A
// month of days with their lunar dates, festivals and solar terms, the days
// on which a reminder fires marked, and the reminders of the selected day. A
// double-click on a day (or "添加提醒") opens the reminder editor for that day;
// one on a reminder of the list opens it for that reminder.
//
// One window per clock: KivoCalendarWindow::Open shows it, or raises it when
// it is already open.

#include "core/remind/month_view.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KivoSetRemind;
class ReminderHost;
class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// The drawn month: a row of weekday names over six weeks of day cells.
class KivoMonthGrid : public wxPanel {
 public:
  explicit KivoMonthGrid(wxWindow* parent);

  void SetGrid(kivo::MonthGrid grid, const kivo::LocalDate& selected);
  const kivo::MonthGrid& Grid() const { return m_grid; }
  const kivo::LocalDate& Selected() const { return m_selected; }
  // Where a cell lies in the panel.
  wxRect CellRect(int index) const;
  // The cell at a point; -1 outside the days.
  int CellAt(const wxPoint& at) const;

  // A day clicked or reached with the keyboard (also one outside the grid's
  // month), and a day double-clicked or confirmed with Enter.
  std::function<void(const kivo::LocalDate&)> onSelect;
  std::function<void(const kivo::LocalDate&)> onActivate;

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  struct Metrics {
    wxFont number, lunar, heading;
    int headingHeight = 0;
    wxSize cell;
  };
  Metrics Measure() const;
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);

  kivo::MonthGrid m_grid;
  kivo::LocalDate m_selected;
};

class KivoCalendarWindow : public wxFrame {
 public:
  // The reminders edited here are clock's (it outlives the window).
  KivoCalendarWindow(wxWindow* parent, ReminderHost& clock);
  ~KivoCalendarWindow() override;

  // The parent's calendar window, made when it has none, shown on today's
  // month when made and raised either way.
  static KivoCalendarWindow* Open(wxWindow* parent, ReminderHost& clock);

  // Shows the month of the day with the day selected; the month's marks and
  // the day's reminders are read again.
  void Select(kivo::LocalDate day);
  void ShowToday();
  // Opens the editor for a new reminder on the day, or for a stored one.
  void AddReminderOn(kivo::LocalDate day);
  void EditReminder(int id);

  // Runs an editor and returns its end code: modally by default; tests fill
  // and confirm it in place.
  std::function<int(KivoSetRemind&)> runEditor;

  KivoMonthGrid* Grid() const { return m_grid; }
  wxListCtrl* DayList() const { return m_list; }
  const std::vector<kivo::DayReminder>& DayReminders() const { return m_day; }
  wxString Title() const;

 private:
  kivo::LocalDate ClockToday() const;
  // What tells whether "Task.dat" changed since it was read: its size, time
  // and file (empty when it is not there).
  static std::string FileStamp();
  void Reload();
  // Lays the window out for what its controls ask for now, growing it when
  // they need more room than it has.
  void FitToContent();
  void ShowDay();
  // The day list's columns as wide as their texts and the list as wide as
  // its columns, then FillDayList.
  void FitDayColumns();
  // The last column filling the list.
  void FillDayList();
  void TurnMonths(int months);
  void OnDayActivated(wxListEvent& event);
  void OnMinute();

  ReminderHost& m_clock;
  int m_firstWeekday = 0;
  kivo::LocalDate m_selected;
  kivo::LocalDate m_today;
  std::vector<kivo::DayReminder> m_day;
  std::string m_readStamp;
  int m_fittedContent = 0;  // the width the day's texts need

  wxStaticText* m_title = nullptr;
  KivoMonthGrid* m_grid = nullptr;
  wxStaticText* m_dayText = nullptr;
  wxStaticText* m_lunarText = nullptr;
  wxListCtrl* m_list = nullptr;
  // Moves the today mark on when the date changes while the window is open.
  wxTimer m_minute;
};
