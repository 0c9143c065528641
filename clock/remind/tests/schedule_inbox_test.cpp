#include "clock/remind/schedule_inbox.h"

#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

const LocalDate kDay{2024, 3, 7};

std::tm At(int hour, int minute) {
  return CalendarTime(kDay.year, kDay.month, kDay.day, hour, minute);
}

DaySchedule Group(int hour, int minute) {
  DaySchedule s;
  s.hour = hour;
  s.minute = minute;
  s.date = s.loadedOn = kDay;
  s.entries.push_back({0, wxString::Format("%02d:%02d", hour, minute)});
  s.textCount = 1;
  return s;
}

// A group's place in time, to tell older groups from newer ones.
long long Stamp(const DaySchedule& s) {
  return s.date.DaysSinceEpoch() * 1440 + s.hour * 60 + s.minute;
}

}  // namespace

TEST(ScheduleInboxTest, OnlyTheNewestLoadLandsAndAFiredGroupStaysFired) {
  ScheduleInbox inbox;
  const unsigned early = inbox.StartLoad();
  const unsigned late = inbox.StartLoad();
  EXPECT_TRUE(inbox.Install(late, Group(8, 2)));
  EXPECT_TRUE(inbox.Install(early, Group(8, 1)));
  EXPECT_EQ(Stamp(inbox.Current()), Stamp(Group(8, 2))) << "a slow older load replaced a newer one";

  // Started before the fire: it may carry the fired group once more.
  const unsigned stale = inbox.StartLoad();
  DaySchedule fired;
  ASSERT_EQ(inbox.TakeDue(At(8, 2), fired), ScheduleStep::Fire);
  EXPECT_EQ(fired.entries.size(), 1u);
  DaySchedule again;
  EXPECT_EQ(inbox.TakeDue(At(8, 2), again), ScheduleStep::Idle) << "a group fires once";
  inbox.Install(stale, Group(8, 2));
  EXPECT_TRUE(inbox.Current().entries.empty()) << "a load from before the fire brought its group back";
  DaySchedule clockSetBack;
  EXPECT_NE(inbox.TakeDue(At(8, 2), clockSetBack), ScheduleStep::Fire);

  EXPECT_TRUE(inbox.Install(inbox.StartLoad(), Group(8, 5)));
  EXPECT_EQ(Stamp(inbox.Current()), Stamp(Group(8, 5)));

  inbox.open = false;
  EXPECT_FALSE(inbox.Install(inbox.StartLoad(), Group(9, 0))) << "the window is gone";
  EXPECT_EQ(Stamp(inbox.Current()), Stamp(Group(8, 5)));
}

// As the clock's window does it: on every minute a tick takes what is due
// and starts loads (several at once, as a reload from the reminder editor
// may add), which loader threads run against a real Task.dat and install
// while the tick goes on; loads of one minute still run into the next. Every
// group must fire exactly once, on its minute and whole, and no load may put
// a fired or older group back.
TEST(ScheduleInboxTest, ConcurrentLoadsAgainstTheTickFireEveryGroupOnce) {
  TempDir dir;
  const std::string file = dir / "Task.dat";
  constexpr int kGroups = 12;  // 08:01 .. 08:12, a message and a program each
  {
    TaskStore store(file);
    for (int m = 1; m <= kGroups; ++m) {
      for (const int type : {0, 1}) {
        TaskRecord r;
        r.dateType = static_cast<int>(DateType::EveryNDays);
        r.every = 1;
        r.taskTime = wxString::Format("08:%02d", m);
        r.taskType = type;
        r.taskContent = wxString::Format("%d-%d", m, type);
        ASSERT_TRUE(store.InsertTask(r)) << store.LastError();
      }
    }
  }

  ScheduleInbox inbox;
  struct Load {
    unsigned number;
    std::tm now;
  };
  // Guards only the queue of loads to run; the inbox keeps its own lock.
  std::mutex queue;
  std::condition_variable changed;
  std::deque<Load> pending;
  bool done = false;

  const auto loader = [&] {
    for (;;) {
      Load load;
      {
        std::unique_lock<std::mutex> lock(queue);
        changed.wait(lock, [&] { return done || !pending.empty(); });
        if (pending.empty()) return;
        load = pending.front();
        pending.pop_front();
      }
      inbox.Install(load.number, LoadDaySchedule(file, load.now));
      changed.notify_all();
    }
  };
  std::vector<std::thread> loaders;
  for (int i = 0; i < 4; ++i) loaders.emplace_back(loader);

  std::vector<int> firedMinutes;
  long long lastFired = -1;
  int stale = 0;
  const auto checkNotStale = [&] {
    const DaySchedule current = inbox.Current();
    if (!current.entries.empty() && Stamp(current) <= lastFired) ++stale;
  };
  for (int m = 0; m <= kGroups + 1; ++m) {
    checkNotStale();
    DaySchedule group;
    if (inbox.TakeDue(At(8, m), group) == ScheduleStep::Fire) {
      firedMinutes.push_back(group.minute);
      lastFired = Stamp(group);
      std::vector<wxString> contents;
      for (const auto& e : group.entries) contents.push_back(e.content);
      EXPECT_EQ(contents, (std::vector<wxString>{wxString::Format("%d-0", m), wxString::Format("%d-1", m)}));
      DaySchedule again;
      EXPECT_NE(inbox.TakeDue(At(8, m), again), ScheduleStep::Fire) << "fired twice at 08:" << m;
    }
    std::unique_lock<std::mutex> lock(queue);
    const unsigned first = inbox.StartLoad();
    pending.push_back({first, At(8, m)});
    for (int k = 0; k < 3; ++k) pending.push_back({inbox.StartLoad(), At(8, m)});
    changed.notify_all();
    // The next minute's group is there once one of this minute's loads (or
    // a later one) has landed.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30),
                                 [&] {
                                   checkNotStale();
                                   std::lock_guard<std::mutex> l(inbox.mutex);
                                   return inbox.installed >= first;
                                 }))
        << "no load landed at 08:" << m;
  }
  {
    std::lock_guard<std::mutex> lock(queue);
    done = true;
  }
  changed.notify_all();
  for (auto& t : loaders) t.join();

  std::vector<int> expected;
  for (int m = 1; m <= kGroups; ++m) expected.push_back(m);
  EXPECT_EQ(firedMinutes, expected);
  EXPECT_EQ(stale, 0) << "a fired or older group came back";
  // Tomorrow's first group waits for tomorrow.
  const DaySchedule last = inbox.Current();
  EXPECT_EQ(last.date, kDay.NextDay());
  EXPECT_EQ(last.minute, 1);
}
