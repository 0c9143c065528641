// The clock's reminders: loading what is due in the background, and firing
// every group whose minute has come, late ones included, exactly once.

#include "clock/remind/reminder_firer.h"

#include "core/prompts.h"
#include "core/remind/popup_text.h"
#include "core/remind/program_line.h"
#include "core/translate.h"
#include "core/utf16.h"
#include "platform/launch.h"

#include <wx/thread.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
                     kivo::MinuteStamp through, kivo::RealMinute now, bool retry)
      : wxThread(wxTHREAD_DETACHED),
        m_inbox(std::move(inbox)),
        m_number(number),
        m_from(from),
        m_through(through),
        m_now(now),
        m_retry(retry) {}

 protected:
  static constexpr unsigned kRetryMs = 500;

  bool Wanted() const { return m_inbox->Wanted(m_number); }

  bool SameMinute() const { return std::time(nullptr) / 60 == m_now; }

  ExitCode Entry() override {
    wxString failure;
    kivo::DueBatch loaded = kivo::LoadDueBatch(kTaskFile, m_from, m_through, &failure);
    // A file locked by another program is tried again while the minute
    // lasts; after that the next minute's load covers the same stretch.
    while (m_retry && !loaded.valid && failure.empty() && !TestDestroy() && Wanted() && SameMinute()) {
      wxThread::Sleep(kRetryMs);
      if (Wanted() && SameMinute()) loaded = kivo::LoadDueBatch(kTaskFile, m_from, m_through, &failure);
    }
    // Posted to the window under the inbox's lock, so never after it closed.
    m_inbox->Deliver(m_number, std::move(loaded), failure);
    return nullptr;
  }

 private:
  std::shared_ptr<ScheduleInbox> m_inbox;
  unsigned m_number;
  kivo::MinuteStamp m_from, m_through;
  kivo::RealMinute m_now;
  bool m_retry;
};

// What identifies the reminder file and its content as another program may
// leave it: a file renamed over it is another inode; one rewritten in place
// changes its change time, which no program can set back, whatever it does
// with the modification time and the size. Its journal of appended changes
// counts too: a write may sit there for a while.
std::string FileVersion(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return "-";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) +
         ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

std::string TaskFileVersion() {
  return FileVersion(kTaskFile) + "|" + FileVersion((std::string(kTaskFile) + "-wal").c_str());
}

// The copy of the state file in the user's state folder, one per working
// folder (a path's bytes hashed, FNV-1a); empty without a home.
std::string StateCopyPath() {
  std::string folder;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
    folder = std::string(state) + "/kivo";
  else if (const char* home = std::getenv("HOME"); home && *home == '/')
    folder = std::string(home) + "/.local/state/kivo";
  else
    return {};
  std::error_code error;
  const std::string work = std::filesystem::absolute(".", error).lexically_normal().string();
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : work) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  std::snprintf(name, sizeof name, "/KivoRemind-%016llx.state", static_cast<unsigned long long>(hash));
  return folder + name;
}

}  // namespace

ReminderFirer::ReminderFirer(const time_t& clockNow, StartWorker startWorker, ShowText showText,
                             Notify notify, Post post)
    : m_clockNow(clockNow),
      m_startWorker(std::move(startWorker)),
      m_showText(std::move(showText)),
      m_notify(std::move(notify)),
      m_schedule(std::make_shared<ScheduleInbox>(std::move(post),
                                                 [this](const wxString& failure) { Arrived(failure); })) {}

ReminderFirer::~ReminderFirer() {
  m_schedule->Close();
  // How far the clock checked, for the next start; nobody is told now.
  if (m_reminders.State().seenReal != m_saved.seenReal) SaveState(false, false);
}

kivo::RealMinute ReminderFirer::Now() const {
  return m_clockNow >= 0 ? m_clockNow / 60 : (m_clockNow - 59) / 60;
}

void ReminderFirer::Begin() {
  // The newer of the working folder's memory and its copy (kept where the
  // folder could not be written).
  kivo::RemindState here, copy;
  const std::string copyPath = StateCopyPath();
  const bool inFolder = kivo::ReadRemindState(kStateFile, here);
  const bool inCopy = !copyPath.empty() && kivo::ReadRemindState(copyPath, copy);
  m_reminders.Begin(kivo::NewerRemindState(inFolder ? &here : nullptr, inCopy ? &copy : nullptr), Now());
  // From now on the clock has been seen running: a later start catches up.
  SaveState(false);
  Reload();
}

void ReminderFirer::Reload() {
  const kivo::MinuteStamp from = m_reminders.LoadFrom();
  StartLoad(from, std::max(from, kivo::LocalStampAt(Now())));
}

void ReminderFirer::StartLoad(kivo::MinuteStamp from, kivo::MinuteStamp through) {
  m_taskFileVersion = TaskFileVersion();
  const unsigned number = m_schedule->StartLoad();
  if (!m_startWorker(new KivoLoadTaskThread(m_schedule, number, from, through, Now(), !m_reminders.Stale())))
    m_schedule->Cancel(number);
}

DaySchedule ReminderFirer::Current() const {
  kivo::DueBatch batch;
  {
    std::lock_guard<std::mutex> lock(m_schedule->mutex);
    batch = m_schedule->batch;
  }
  return kivo::NextGroupOf(batch, m_reminders.State().lastSeen);
}

void ReminderFirer::SaveState(bool durable, bool tell) {
  const kivo::RemindState state = m_reminders.State();
  // Also when it fails: the copy was tried, and the user told.
  m_saved = state;
  m_savedBatches = m_batches;
  if (kivo::WriteRemindState(kStateFile, state, durable)) return;
  const int error = errno;
  const std::string copyPath = StateCopyPath();
  std::error_code ignored;
  if (!copyPath.empty())
    std::filesystem::create_directories(std::filesystem::path(copyPath).parent_path(), ignored);
  const bool kept = !copyPath.empty() && kivo::WriteRemindState(copyPath, state, durable);
  if (m_toldStateFailure || !tell) return;
  m_toldStateFailure = true;
  const wxString file = wxString::FromUTF8(std::filesystem::absolute(kStateFile, ignored).string());
  const wxString why = wxString::FromUTF8(std::strerror(error));
  m_notify(
      KivoTr("温馨提示："),
      kept ? wxString::Format(KivoTr("无法写入提醒记录 %s（%s）。已显示过的提醒改记在 %s 中，不会再次显示。"),
                              file, why, wxString::FromUTF8(copyPath))
           : wxString::Format(KivoTr("无法写入提醒记录 %s（%s）。时钟运行期间已显示过的提醒不会再次显示，"
                                     "但重新启动后可能再次出现。"),
                              file, why));
}

void ReminderFirer::Show(const std::vector<kivo::DueGroup>& due, kivo::RealMinute now) {
  const kivo::MinuteStamp localNow = kivo::LocalStampAt(now);
  wxString failed;
  for (const kivo::DueGroup& group : due) {
    if (!kivo::RunsProgramsOf(group, localNow)) continue;
    for (const ScheduleEntry& entry : group.entries) {
      // A notice only tells of the program to come.
      if (entry.type != static_cast<int>(TaskType::RunProgram) || entry.dueAt >= 0) continue;
      const kivo::ProgramCommand command = kivo::ParseProgramContent(entry.content);
      if (!kivo::platform::StartProgram(command.program, command.arguments))
        failed += wxString::Format(KivoTr("无法运行程序 %s。"), wxString::FromUTF8(command.program)) + "\n";
    }
  }
  const std::u16string text = kivo::BuildDueText(due, localNow);
  if (!text.empty() && !m_showText(due, localNow))
    failed += KivoTr("提醒窗口 KivoTip 无法启动，提醒内容如下：") + "\n" + kivo::FromUtf16(text);
  if (!failed.empty()) m_notify(KivoTr("温馨提示："), failed.Trim());
}

void ReminderFirer::Fire() {
  Check(false);
}

void ReminderFirer::Arrived(const wxString& failure) {
  Check(true);
  // Only the GUI thread shows messages, and a file that stays unopenable
  // is reported once, not every minute; what the batch brought fired first.
  if (!failure.empty()) kivo::UserPrompts().Message(failure);
}

void ReminderFirer::Check(bool arrived) {
  kivo::DueBatch batch;
  if (m_schedule->TakeFresh(batch)) {
    m_reminders.Install(std::move(batch));
    ++m_batches;
  } else if (arrived) {
    return;  // taken already, by a new minute's check
  }
  // Another program wrote the file (a snooze, a row for the next minute):
  // the minute is checked against what it holds now, never marked seen
  // before the change is read.
  if (TaskFileVersion() != m_taskFileVersion) m_reminders.Invalidate();

  const kivo::RealMinute now = Now();
  const kivo::RemindState before = m_reminders.State();
  const kivo::ReminderEngine::Step step = m_reminders.Advance(now, m_schedule->Loading());
  // Shown first, then remembered as shown: a pop-up that could not start is
  // never recorded as seen by the user without its notice.
  if (!step.due.empty()) Show(step.due, now);
  if (WorthWriting(before, m_reminders.State())) SaveState(!step.due.empty());
  if (step.load) StartLoad(step.loadFrom, step.loadThrough);
}

bool ReminderFirer::WorthWriting(const kivo::RemindState& before, const kivo::RemindState& after) const {
  const bool changed = after.seenReal != m_saved.seenReal || after.lastSeen != m_saved.lastSeen ||
                       after.lastFired != m_saved.lastFired || after.done != m_saved.done;
  if (!changed) return false;
  // What fired is written at once.
  if (after.lastFired != before.lastFired || after.done != before.done) return true;
  // A minute that merely followed the one before, in real time and on the
  // wall clock alike, checked against the rows the last write saw: a restart
  // checks it again and decides the same.
  const bool oneMinuteOn = after.seenReal == before.seenReal + 1 && after.lastSeen == before.lastSeen + 1;
  return !(oneMinuteOn && m_batches == m_savedBatches);
}
