#include "clock/remind/schedule_inbox.h"

#include "core/remind/task_store.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace kivo;
using namespace kivo::test;

namespace {

const LocalDate kDay{2024, 3, 7};

MinuteStamp At(int hour, int minute) {
  return StampOf(kDay, hour * 60 + minute);
}

DueBatch Batch(MinuteStamp from, MinuteStamp through) {
  DueBatch b;
  b.valid = true;
  b.from = from;
  b.through = through;
  b.groups.push_back({through, {{0, "x"}}});
  return b;
}

}  // namespace

TEST(ScheduleInboxTest, OnlyTheNewestLoadLandsAndIsTakenOnce) {
  ScheduleInbox inbox;
  const unsigned early = inbox.StartLoad();
  const unsigned late = inbox.StartLoad();
  EXPECT_TRUE(inbox.Loading());
  EXPECT_TRUE(inbox.Install(late, Batch(At(8, 0), At(8, 2))));
  EXPECT_FALSE(inbox.Loading());
  EXPECT_TRUE(inbox.Install(early, Batch(At(8, 0), At(8, 1))));
  DueBatch taken;
  ASSERT_TRUE(inbox.TakeFresh(taken));
  EXPECT_EQ(taken.through, At(8, 2)) << "a slow older load replaced a newer one";
  EXPECT_FALSE(inbox.TakeFresh(taken)) << "taken twice";

  // A load that could not start is not waited for.
  inbox.Cancel(inbox.StartLoad());
  EXPECT_FALSE(inbox.Loading());

  EXPECT_FALSE(inbox.NewFailure(""));
  EXPECT_TRUE(inbox.NewFailure("Could not open database: x"));
  EXPECT_FALSE(inbox.NewFailure("Could not open database: x")) << "reported every minute";
  EXPECT_FALSE(inbox.NewFailure(""));
  EXPECT_TRUE(inbox.NewFailure("Could not open database: x")) << "not reported after it came back";

  inbox.open = false;
  EXPECT_FALSE(inbox.Install(inbox.StartLoad(), Batch(At(8, 0), At(9, 0)))) << "the window is gone";
  EXPECT_FALSE(inbox.TakeFresh(taken));
}

// A load posts its arrival to the window's thread while it holds the
// inbox's lock, so that none is posted once the window has closed, and one
// that was still queued then does nothing.
TEST(ScheduleInboxTest, ArrivalsArePostedOnlyWhileTheWindowIsThere) {
  std::mutex queueLock;
  std::vector<std::function<void()>> queued;
  std::vector<wxString> arrivals;
  auto inbox = std::make_shared<ScheduleInbox>(
      [&](std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(queueLock);
        queued.push_back(std::move(fn));
      },
      [&](const wxString& failure) { arrivals.push_back(failure); });
  const auto runQueued = [&] {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard<std::mutex> lock(queueLock);
      run.swap(queued);
    }
    for (auto& fn : run) fn();
  };

  // A failure comes with the first arrival that meets it, not again.
  EXPECT_TRUE(inbox->Deliver(inbox->StartLoad(), Batch(At(8, 0), At(8, 1)), "Could not open database: x"));
  EXPECT_TRUE(inbox->Deliver(inbox->StartLoad(), Batch(At(8, 0), At(8, 2)), "Could not open database: x"));
  runQueued();
  EXPECT_EQ(arrivals, (std::vector<wxString>{"Could not open database: x", ""}));
  DueBatch taken;
  ASSERT_TRUE(inbox->TakeFresh(taken));
  EXPECT_EQ(taken.through, At(8, 2));

  // Loaders finishing while the window closes.
  std::atomic<bool> go{false};
  std::vector<std::thread> loaders;
  for (int t = 0; t < 4; ++t)
    loaders.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < 200; ++i) inbox->Deliver(inbox->StartLoad(), Batch(At(8, 0), At(9, 0)), "");
    });
  go = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  inbox->Close();
  size_t postedBeforeClose;
  {
    std::lock_guard<std::mutex> lock(queueLock);
    postedBeforeClose = queued.size();
  }
  for (auto& t : loaders) t.join();
  EXPECT_FALSE(inbox->Deliver(inbox->StartLoad(), Batch(At(8, 0), At(9, 0)), "")) << "the window is gone";
  {
    std::lock_guard<std::mutex> lock(queueLock);
    EXPECT_EQ(queued.size(), postedBeforeClose) << "an arrival was posted after the window closed";
  }
  runQueued();
  EXPECT_EQ(arrivals.size(), 2u) << "an arrival queued before the window closed reached it after";
}

// As the clock's window does it: on every minute a tick takes the newest
// batch and steps the engine, which asks for loads; each ask starts several
// loads at once (as a reload from the reminder editor may add), which loader
// threads run against a real Task.dat and install while the ticks go on.
// Every group must fire exactly once, on its minute and whole.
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
    MinuteStamp from, now;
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
      inbox.Install(load.number, LoadDueBatch(file, load.from, load.now));
      changed.notify_all();
    }
  };
  std::vector<std::thread> loaders;
  for (int i = 0; i < 4; ++i) loaders.emplace_back(loader);

  ReminderEngine engine([](RealMinute m) { return m; });
  engine.Begin(nullptr, At(8, 0));
  std::vector<int> firedMinutes;
  const auto step = [&](MinuteStamp now) {
    DueBatch batch;
    if (inbox.TakeFresh(batch)) engine.Install(std::move(batch));
    const ReminderEngine::Step s = engine.Advance(now, inbox.Loading());
    for (const DueGroup& g : s.due) {
      firedMinutes.push_back(MinuteOfDay(g.at) % 60);
      std::vector<wxString> contents;
      for (const auto& e : g.entries) contents.push_back(e.content);
      const int m = MinuteOfDay(g.at) % 60;
      EXPECT_EQ(contents, (std::vector<wxString>{wxString::Format("%d-0", m), wxString::Format("%d-1", m)}));
      EXPECT_EQ(g.at, now) << "fired late";
    }
    if (!s.load) return;
    std::unique_lock<std::mutex> lock(queue);
    for (int k = 0; k < 3; ++k) pending.push_back({inbox.StartLoad(), s.loadFrom, s.loadThrough});
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return !inbox.Loading(); }))
        << "no load landed";
  };
  for (int m = 0; m <= kGroups + 1; ++m) {
    step(At(8, m));
    step(At(8, m));  // the tick after the load landed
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
  // Tomorrow's first group waits for tomorrow.
  EXPECT_EQ(engine.Batch().through, StampOf(kDay.NextDay(), 8 * 60 + 1));
}
