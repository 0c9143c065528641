// The clock's reminders: loading what is due in the background, and firing
// every group whose minute has come, late ones included, exactly once.

#include "clock/remind/reminder_firer.h"
#include "clock/remind/schedule_inbox.h"
#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/remind/program_line.h"
#include "platform/launch.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <filesystem>

namespace {

const char kTaskFile[] = "Task.dat";
// What the clock has fired and how far it has checked; ours alone, so not
// in KivoConfig.ini, which users edit by hand.
const char kStateFile[] = "KivoRemind.state";

// One load: reads the store on its own connection and installs the batch
// as a whole; deletes itself when done.
class KivoLoadTaskThread : public wxThread {
 public:
  KivoLoadTaskThread(std::shared_ptr<ScheduleInbox> inbox, unsigned number, kivo::MinuteStamp from,
                     kivo::MinuteStamp now)
      : wxThread(wxTHREAD_DETACHED), m_inbox(std::move(inbox)), m_number(number), m_from(from), m_now(now) {}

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
    return kivo::StampOf(now) == m_now;
  }

  ExitCode Entry() override {
    wxString failure;
    kivo::DueBatch loaded = kivo::LoadDueBatch(kTaskFile, m_from, m_now, &failure);
    // A file locked by another program is tried again while the minute
    // lasts; after that the next minute's load covers the same stretch.
    while (!loaded.valid && failure.empty() && !TestDestroy() && Wanted() && SameMinute()) {
      wxThread::Sleep(kRetryMs);
      if (Wanted() && SameMinute()) loaded = kivo::LoadDueBatch(kTaskFile, m_from, m_now, &failure);
    }
    if (!m_inbox->Install(m_number, std::move(loaded))) return nullptr;
    // Only the GUI thread shows messages, and a file that stays unopenable
    // is reported once, not every minute.
    if (m_inbox->NewFailure(failure))
      wxTheApp->CallAfter([inbox = m_inbox, failure] {
        if (inbox->IsOpen()) kivo::UserPrompts().Message(failure);
      });
    return nullptr;
  }

 private:
  std::shared_ptr<ScheduleInbox> m_inbox;
  unsigned m_number;
  kivo::MinuteStamp m_from, m_now;
};

// Changes whenever another program (the pop-up's snooze, say) writes the
// reminder file.
std::string TaskFileVersion() {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(kTaskFile, error);
  if (error) return {};
  const auto size = std::filesystem::file_size(kTaskFile, error);
  return std::to_string(written.time_since_epoch().count()) + "/" + std::to_string(error ? 0 : size);
}

}  // namespace

ReminderFirer::ReminderFirer(const std::tm& clockTime, StartWorker startWorker, ShowText showText)
    : m_clockTime(clockTime),
      m_startWorker(std::move(startWorker)),
      m_showText(std::move(showText)),
      m_schedule(std::make_shared<ScheduleInbox>()) {}

ReminderFirer::~ReminderFirer() {
  std::lock_guard<std::mutex> lock(m_schedule->mutex);
  m_schedule->open = false;
}

void ReminderFirer::Begin() {
  kivo::RemindState saved;
  const bool known = kivo::ReadRemindState(kStateFile, saved);
  m_reminders.Begin(known ? &saved : nullptr, kivo::StampOf(m_clockTime));
  // From now on the clock has been seen running: a later start catches up.
  kivo::WriteRemindState(kStateFile, m_reminders.State(), false);
  Reload();
}

void ReminderFirer::Reload() {
  StartLoad(m_reminders.LoadFrom());
}

void ReminderFirer::StartLoad(kivo::MinuteStamp from) {
  m_taskFileVersion = TaskFileVersion();
  const unsigned number = m_schedule->StartLoad();
  if (!m_startWorker(new KivoLoadTaskThread(m_schedule, number, from, kivo::StampOf(m_clockTime))))
    m_schedule->Cancel(number);
}

bool ReminderFirer::Loading() const {
  return m_schedule->Loading();
}

DaySchedule ReminderFirer::Current() const {
  kivo::DueBatch batch;
  {
    std::lock_guard<std::mutex> lock(m_schedule->mutex);
    batch = m_schedule->batch;
  }
  return kivo::NextGroupOf(batch, m_reminders.State().lastSeen);
}

void ReminderFirer::Fire(bool newMinute) {
  kivo::DueBatch batch;
  const bool arrived = m_schedule->TakeFresh(batch);
  if (arrived) m_reminders.Install(std::move(batch));
  if (!newMinute && !arrived) return;
  const bool storeChanged = newMinute && TaskFileVersion() != m_taskFileVersion;

  const kivo::MinuteStamp now = kivo::StampOf(m_clockTime);
  const kivo::RemindState before = m_reminders.State();
  kivo::ReminderEngine::Step step = m_reminders.Advance(now, m_schedule->Loading());
  // Another program wrote the file (a snooze, say): what was read before
  // still fires this minute, and the next minutes go by a fresh load.
  if (storeChanged) {
    m_reminders.Invalidate();
    if (!step.load && !m_schedule->Loading()) {
      step.load = true;
      step.loadFrom = m_reminders.LoadFrom();
    }
  }
  const kivo::RemindState after = m_reminders.State();
  // Remembered before anything shows, so that no restart shows it again.
  if (after.lastSeen != before.lastSeen || after.lastFired != before.lastFired)
    kivo::WriteRemindState(kStateFile, after, after.lastFired != before.lastFired);

  for (const kivo::DueGroup& group : step.due) {
    if (!kivo::RunsProgramsOf(group, now)) continue;
    for (const ScheduleEntry& entry : group.entries) {
      if (entry.type != static_cast<int>(TaskType::RunProgram)) continue;
      const kivo::ProgramCommand command = kivo::ParseProgramContent(entry.content);
      kivo::platform::StartProgram(command.program, command.arguments);
    }
  }
  if (!kivo::BuildDueText(step.due, now).empty()) m_showText(step.due, now);
  if (step.load) StartLoad(step.loadFrom);
}
