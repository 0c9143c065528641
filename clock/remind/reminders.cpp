// The clock's reminders: loading the next due group in the background and
// firing it on its minute.

#include "clock/clock_frame.h"
#include "clock/remind/schedule_inbox.h"
#include "core/remind/popup_text.h"
#include "core/remind/program_line.h"
#include "platform/launch.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

namespace {

const char kTaskFile[] = "Task.dat";

// One load: reads the store on its own connection and installs the group
// as a whole; deletes itself when done.
class KivoLoadTaskThread : public wxThread {
 public:
  KivoLoadTaskThread(std::shared_ptr<ScheduleInbox> inbox, unsigned number, const std::tm& now)
      : wxThread(wxTHREAD_DETACHED), m_inbox(std::move(inbox)), m_number(number), m_now(now) {}

 protected:
  static constexpr unsigned kRetryMs = 500;

  // Whether the window is there and no later load has started.
  bool Wanted() const {
    std::lock_guard<std::mutex> lock(m_inbox->mutex);
    return m_inbox->open && m_inbox->started == m_number;
  }

  bool SameMinute() const {
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now.tm_min == m_now.tm_min && now.tm_hour == m_now.tm_hour && now.tm_yday == m_now.tm_yday &&
           now.tm_year == m_now.tm_year;
  }

  ExitCode Entry() override {
    wxString failure;
    DaySchedule loaded = kivo::LoadDaySchedule(kTaskFile, m_now, &failure);
    // A load that met the file locked by another program is tried again while
    // its minute lasts: the tick of the next minute would try again too, but
    // only look past that minute, and a group due on it would be lost.
    while (!loaded.loadedOn.IsValid() && !TestDestroy() && Wanted() && SameMinute()) {
      wxThread::Sleep(kRetryMs);
      if (Wanted() && SameMinute()) loaded = kivo::LoadDaySchedule(kTaskFile, m_now, &failure);
    }
    if (!m_inbox->Install(m_number, std::move(loaded))) return nullptr;
    // Only the GUI thread shows messages; the inbox tells it whether the
    // window is still there.
    if (!failure.empty())
      wxTheApp->CallAfter([inbox = m_inbox, failure] {
        if (inbox->IsOpen()) wxMessageBox(failure, wxMessageBoxCaptionStr, wxOK | wxCENTRE);
      });
    return nullptr;
  }

 private:
  std::shared_ptr<ScheduleInbox> m_inbox;
  unsigned m_number;
  std::tm m_now;
};

}  // namespace

void KivoClockFrame::LoadSchedule() {
  std::tm now{};
  localtime_r(&m_now, &now);
  StartWorker(new KivoLoadTaskThread(m_schedule, m_schedule->StartLoad(), now));
}

DaySchedule KivoClockFrame::CurrentSchedule() const {
  return m_schedule->Current();
}

void KivoClockFrame::FireDueReminders() {
  DaySchedule group;
  switch (m_schedule->TakeDue(m_tm, group)) {
    case kivo::ScheduleStep::Idle:
      return;
    case kivo::ScheduleStep::Reload:
      LoadSchedule();
      return;
    case kivo::ScheduleStep::Fire:
      break;
  }
  for (const ScheduleEntry& entry : group.entries) {
    if (entry.type != static_cast<int>(TaskType::RunProgram)) continue;
    const kivo::ProgramCommand command = kivo::ParseProgramContent(entry.content);
    kivo::platform::StartProgram(command.program, command.arguments);
  }
  const std::u16string text = kivo::BuildPopupText(group, m_tm.tm_hour, m_tm.tm_min);
  if (!text.empty()) ShowReminderText(text);
  LoadSchedule();
}
