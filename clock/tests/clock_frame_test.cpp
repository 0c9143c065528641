/*
 * Runs the clock's main window on a real X display and checks what a user or another program would
 * notice: pixels, window properties, clicks, the menu, saved settings and message boxes. A test
 * writes its settings through StartClock, acts by mouse, keyboard or menu command, then compares
 * the X server's view with the frame's own state and the settings file. The fixture's frame
 * pointer is shared state: a test that ends a clock early must clear it, since TearDown destroys
 * whatever it still points to. Events are handled only while the test pumps, so outcomes are
 * either awaited with PumpUntil or checked after a fixed Pump.
 */
#include "clock/tests/clock_fixture.h"

#include "core/remind/task_store.h"
#include "platform/endpoint.h"
#include "platform/layered_window.h"

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <thread>

using namespace kivo::test;

namespace {

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// First pixel of the shown picture that is opaque (the clock's panel).
wxPoint OpaquePoint(KivoClockFrame& f) {
  // Coordinates are those of the picture, so callers add the window's origin before they click or
  // read the screen.
  const kivo::Picture& p = kivo::platform::LayeredPicture(&f);
  // The scan starts at the centre and runs right and down, so only the lower right quarter is
  // searched.
  for (int y = p.Height() / 2; y < p.Height(); ++y)
    for (int x = p.Width() / 2; x < p.Width(); ++x)
      if (p.AlphaAt(x, y) > 200) return {x, y};
  // No pixel there has an alpha above 200. Added to a window origin this would point just outside
  // the window, hence the check for a negative x in the first test.
  return {-1, -1};
}

// Answers the toolkit's message boxes in place of the user and keeps their
// texts.
class MessageBoxes : public wxModalDialogHook {
 public:
  // The toolkit calls a registered hook for every modal dialog, so the destructor must unregister
  // it before the object is gone.
  MessageBoxes() { Register(); }
  ~MessageBoxes() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    // wxID_NONE lets the dialog open as usual. Another value, as below, becomes the result of
    // ShowModal and the box is never shown, so the test does not hang waiting for a user.
    if (!box) return wxID_NONE;
    texts.push_back(box->GetMessage());
    return wxID_OK;
  }
  std::vector<wxString> texts;
};

}  // namespace

TEST_F(ClockFixture, ShowsTheThemeAtTheSavedPlaceWithItsIdentity) {
  KivoClockFrame& f = StartClock("[位置]\nX=40\nY=60\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  EXPECT_EQ(probe.WmClass(w), "wxWindowClassNR");
  EXPECT_EQ(probe.WmInstance(w), "KivoClock") << "window rules find the clock by it";
  const Rect g = probe.Geometry(w);
  EXPECT_EQ(g.x, 40);
  EXPECT_EQ(g.y, 60);
  EXPECT_EQ(g.width, f.Host().Theme().Width());
  EXPECT_EQ(g.height, f.Host().Theme().Height());
  EXPECT_GT(g.width, 100);
  EXPECT_TRUE(Contains(probe.NetWmState(w), "_NET_WM_STATE_SKIP_TASKBAR"));

  // Transparent corners show the desktop; the panel does not; the time text
  // makes light pixels.
  EXPECT_EQ(probe.PixelAt(g.x, g.y), kDesktop);
  const wxPoint in = OpaquePoint(f);
  ASSERT_GE(in.x, 0);
  EXPECT_NE(probe.PixelAt(g.x + in.x, g.y + in.y), kDesktop);
  const auto pixels = probe.Grab(g);
  // A pixel counts as light when red, green and blue are all above 200. The desktop colour has 16,
  // 96 and 192, so desktop showing through the window is never counted as text.
  const auto light = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
  });
  EXPECT_GT(light, 100) << "no text drawn";
}

TEST_F(ClockFixture, ZoomScalesTheWindowAndHiddenClockDrawsNothing) {
  KivoClockFrame& f = StartClock("[界面]\n缩放大小=1.5\n[位置]\nX=10\nY=10\n");
  const Rect g = probe.Geometry(ClockWindow());
  // The cast drops any fraction: a theme 150 high gives 225, one 151 high gives 226 rather than
  // 226.5.
  EXPECT_EQ(g.width, static_cast<int>(f.Host().Theme().Width() * 1.5));
  EXPECT_EQ(g.height, static_cast<int>(f.Host().Theme().Height() * 1.5));
  // StartClock overwrites the frame pointer, so the first clock has to be destroyed here; TearDown
  // would reach only the second. The toolkit delays deletion of a top-level window, and the pump
  // gives it time to happen.
  frame->Destroy();
  frame = nullptr;
  Pump(100);

  StartClock("[选项]\n显示时钟=0\n[位置]\nX=10\nY=10\n");
  const auto windows = probe.FindWindows("Kivo日历时钟");
  // Passes with no window found as well as with one that is mapped but draws nothing. The fixed
  // area below is checked in either case.
  for (unsigned long w : windows) {
    const Rect r = probe.Geometry(w);
    const auto pixels = probe.Grab(r);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == kDesktop; }));
  }
  // all_of is true for an empty range, so a failed grab would look like a hidden clock without
  // this check.
  EXPECT_FALSE(probe.Grab({10, 10, 200, 100}).empty());
  const auto area = probe.Grab({10, 10, 200, 100});
  EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](uint32_t p) { return p == kDesktop; }))
      << "a hidden clock is visible";
}

TEST_F(ClockFixture, MenuHasTheTwelveItemsWithCurrentChecks) {
  // The value 5 for topmost checks that a number other than 1 still counts as on. The key for
  // showing the clock is left out, so its mark below comes from the default.
  KivoClockFrame& f = StartClock("[选项]\n是否固定=1\n有影无形=0\n是否置顶=5\n");
  const struct {
    const char* label;
    bool check;
  } expected[] = {
      {"固定位置(&P)", true},  {"有影无形(&h)", true},  {"总在最前(&T)", true}, {"显示时钟(&C)", true},
      {"选项(&O)", false},     {"提醒管理(&R)", false}, {"日历(&L)", false},    {"复制日期(&D)", false},
      {"复制时间(&i)", false}, {"校时(&S)", false},     {"关于(&A)...", false}, {"退出(&x)", false},
  };
  const auto& items = f.Menu().Items().GetMenuItems();
  // Must stop the test on a mismatch, because the loop indexes the expected table by the position
  // of the menu item.
  ASSERT_EQ(items.size(), std::size(expected));
  size_t i = 0;
  for (const wxMenuItem* item : items) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(expected[i].label));
    EXPECT_EQ(item->IsCheckable(), expected[i].check);
    EXPECT_TRUE(item->GetHelp().empty());
    ++i;
  }
  f.Menu().SyncChecks();
  EXPECT_TRUE(f.Menu().Item(ClockCommand::Fixed)->IsChecked());
  EXPECT_FALSE(f.Menu().Item(ClockCommand::ClickThrough)->IsChecked());
  EXPECT_TRUE(f.Menu().Item(ClockCommand::Topmost)->IsChecked());
  EXPECT_TRUE(f.Menu().Item(ClockCommand::ShowClock)->IsChecked());
  // Changed behind the menu's back, the marks follow at the next opening.
  KivoConfig changed = f.Host().Settings();
  changed.m_fixed = 0;
  changed.m_showClock = 0;
  // Changes the settings without going through a menu command, so the marks are stale until
  // SyncChecks copies them from the settings again.
  f.Host().ChangeSettings(changed);
  f.Menu().SyncChecks();
  EXPECT_FALSE(f.Menu().Item(ClockCommand::Fixed)->IsChecked());
  EXPECT_FALSE(f.Menu().Item(ClockCommand::ShowClock)->IsChecked());
}

TEST_F(ClockFixture, RightClickOpensTheMenuAndItsCommandsWork) {
  StartClock("[位置]\nX=100\nY=100\n");
  const Rect g = probe.Geometry(ClockWindow());
  const wxPoint in = OpaquePoint(*frame);
  bool opened = false;
  frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    // The key presses are queued with CallAfter so that they are sent after this handler has
    // returned, not while the menu is still being opened.
    opened = true;
    // Choose the first item ("固定位置(&P)") from the keyboard, as a user might.
    frame->CallAfter([&] {
      probe.PressKey("Down");
      probe.PressKey("Return");
    });
    e.Skip();
  });
  probe.Click(g.x + in.x, g.y + in.y, 3);
  // The saved file is the last effect of the whole chain from click to command, so waiting for its
  // key covers the steps before it.
  ASSERT_TRUE(PumpUntil([&] { return Ini().find("是否固定=1") != std::string::npos; }, 5000)) << Ini();
  EXPECT_TRUE(opened);
  EXPECT_EQ(frame->Host().Settings().m_fixed, 1);
}

// A window underneath the clock that counts the clicks reaching it.
static wxFrame* WindowBelow(X11Probe& probe, int& clicks) {
  // Without a border the client area starts exactly at 100,100, the place the tests give the
  // clock, so a click passed on by the clock lands in this window.
  auto* below = new wxFrame(nullptr, wxID_ANY, "below", wxPoint(100, 100), wxSize(400, 250),
                            wxBORDER_NONE | wxFRAME_NO_TASKBAR);
  // Holds a reference to the caller's counter, which must outlive the window's event handling.
  below->Bind(wxEVT_LEFT_DOWN, [&clicks](wxMouseEvent&) { ++clicks; });
  below->Show();
  PumpUntil([&] { return !probe.FindWindows("below").empty(); });
  Pump(100);
  return below;
}

TEST_F(ClockFixture, ClickThroughAndTransparentPixelsPassClicksOn) {
  int clicks = 0;
  // Created before the clock, so that the clock is shown above it.
  wxFrame* below = WindowBelow(probe, clicks);
  StartClock("[位置]\nX=100\nY=100\n[选项]\n是否固定=1\n");
  const Rect g = probe.Geometry(ClockWindow());
  const wxPoint in = OpaquePoint(*frame);

  probe.Click(g.x + in.x, g.y + in.y);
  // A click that must not arrive gives nothing to wait for, so a fixed time is allowed. Where a
  // click must arrive, PumpUntil ends as soon as the count changes.
  Pump(200);
  EXPECT_EQ(clicks, 0) << "the clock's own pixels take the click";
  probe.Click(g.x + 1, g.y + 1);  // a fully transparent corner
  ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }, 2000));

  Command(ClockCommand::ClickThrough);
  EXPECT_EQ(frame->Host().Settings().m_clickThrough, 1);
  EXPECT_NE(Ini().find("有影无形=1"), std::string::npos);
  probe.Click(g.x + in.x, g.y + in.y);
  ASSERT_TRUE(PumpUntil([&] { return clicks == 2; }, 2000)) << "click-through let nothing pass";

  Command(ClockCommand::ClickThrough);
  EXPECT_NE(Ini().find("有影无形=0"), std::string::npos);
  probe.Click(g.x + in.x, g.y + in.y);
  Pump(200);
  EXPECT_EQ(clicks, 2);
  // The fixture destroys only the clock, so the extra window is removed here.
  below->Destroy();
}

TEST_F(ClockFixture, ClickThroughSavedPassesClicksFromTheStart) {
  // Shown for the first time, the frame's inner widgets are realized, each
  // of which used to drop the window's input shape again.
  int clicks = 0;
  wxFrame* below = WindowBelow(probe, clicks);
  StartClock("[位置]\nX=100\nY=100\n[选项]\n是否固定=1\n有影无形=1\n");
  const Rect g = probe.Geometry(ClockWindow());
  const wxPoint in = OpaquePoint(*frame);
  // No rectangles means an empty input region: the X server then sends pointer events to whatever
  // lies beneath, though the clock stays visible.
  EXPECT_EQ(probe.InputShapeRectangles(ClockWindow()), 0);
  probe.Click(g.x + in.x, g.y + in.y);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }, 2000)) << "the clock took the click";
  below->Destroy();
}

TEST_F(ClockFixture, HideShowPinTopmostAndExitSaveTheirKeys) {
  StartClock("[界面]\n主题=Paper\n");
  const unsigned long w = ClockWindow();
  Command(ClockCommand::ShowClock);
  EXPECT_FALSE(probe.IsMapped(w));
  EXPECT_NE(Ini().find("显示时钟=0"), std::string::npos);
  Command(ClockCommand::ShowClock);
  // Looks at the window id taken before hiding, so showing must map the same window again and not
  // create a new one.
  EXPECT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }));
  EXPECT_NE(Ini().find("显示时钟=1"), std::string::npos);

  Command(ClockCommand::Fixed);
  EXPECT_NE(Ini().find("是否固定=1"), std::string::npos);
  Command(ClockCommand::Topmost);
  EXPECT_NE(Ini().find("是否置顶=1"), std::string::npos);
  Command(ClockCommand::Topmost);
  EXPECT_NE(Ini().find("是否置顶=0"), std::string::npos);

  frame->Move(-300, 4000);  // off every screen
  Pump(100);
  Command(ClockCommand::Exit);
  frame = nullptr;  // destroyed by the exit command
  const std::string ini = Ini();
  // The place is saved as it stands, even off screen; it is not moved onto a monitor on the way
  // out.
  EXPECT_NE(ini.find("X=-300\nY=4000"), std::string::npos) << ini;
  EXPECT_NE(ini.find("主题=Paper"), std::string::npos) << "other keys untouched";
}

TEST_F(ClockFixture, TopmostAtStartKeepsTheClockAbove) {
  StartClock("[选项]\n是否置顶=1\n");
  EXPECT_TRUE(Contains(probe.NetWmState(ClockWindow()), "_NET_WM_STATE_ABOVE"));
}

TEST_F(ClockFixture, EndpointResultReachesTheGuiThread) {
  StartClock();
  EXPECT_TRUE(kivo::platform::ClockIsRunning());
  std::string answer;
  // Sent from a second thread because the call may wait up to five seconds, and the GUI thread has
  // to keep pumping during that time for the request to be handled.
  std::thread sender([&] { answer = kivo::platform::SendLineToClock("1124 1127", 5000); });
  PumpUntil([&] { return !answer.empty(); }, 5000);
  sender.join();
  EXPECT_EQ(answer, "OK");
}

// A theme that is not there still leaves a clock to right-click: a plain
// panel; a name that reaches outside Skin is Default.
TEST_F(ClockFixture, AMissingThemeShowsAPlainPanelAndANameOutsideSkinIsDefault) {
  const struct {
    const char* ini;
    const char* theme;
    int width, height;
    bool elements;
  } cases[] = {
      {"[界面]\n主题=NoSuchTheme\n", "NoSuchTheme", 160, 40, false},
      {"[界面]\n主题=../../etc\n", "Default", 320, 150, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    KivoClockFrame& f = StartClock(c.ini);
    // A missing theme keeps its name in the settings, whereas a name with a path out of the folder
    // is replaced there by Default.
    EXPECT_EQ(f.Host().Settings().m_theme, c.theme);
    EXPECT_EQ(f.Host().Theme().Width(), c.width);
    EXPECT_EQ(f.Host().Theme().Height(), c.height);
    EXPECT_EQ(f.Host().Theme().Skin().m_elements.empty(), !c.elements);
    // A tick must also work for the plain panel, which has no elements to draw.
    f.Tick();
    frame->Destroy();
    frame = nullptr;
    Pump(50);
  }
}

TEST_F(ClockFixture, TicksRedrawOnlyWhenWhatTheClockShowsChanged) {
  KivoClockFrame& f = StartClock();
  SkinElement minutes;
  minutes.content = "%H:%M";
  minutes.font.pointSize = 20;
  // A single element with hours and minutes makes the shown text independent of seconds, whatever
  // the default theme contains.
  f.Host().Theme().Skin().m_elements = {minutes};
  f.View().Render();
  // The picture's version serves as a redraw counter. Nothing is pumped from here on, so the
  // clock's own timer cannot redraw between the comparisons.
  const uint64_t shown = kivo::platform::LayeredPicture(&f).Version();
  std::tm shownTime = f.View().LocalTime();
  // Wraps 59 to 0 and leaves the minute alone, so the time stays valid and the text stays the
  // same.
  shownTime.tm_sec = (shownTime.tm_sec + 1) % 60;  // another second of the same minute
  f.View().SetLocalTime(shownTime);
  f.View().RenderIfChanged();
  EXPECT_EQ(kivo::platform::LayeredPicture(&f).Version(), shown) << "redrawn although nothing changed";
  shownTime.tm_min = (shownTime.tm_min + 1) % 60;
  f.View().SetLocalTime(shownTime);
  f.View().RenderIfChanged();
  EXPECT_NE(kivo::platform::LayeredPicture(&f).Version(), shown) << "a new minute was not drawn";
}

TEST_F(ClockFixture, AWorkerThatCannotStartIsReportedAndTheScheduleStays) {
  {
    // The inner block closes the store before the clock starts and loads its reminders.
    TaskStore store;
    TaskRecord r;
    // Repeating every day since a past date makes the task due on whichever day the test runs.
    r.dateType = static_cast<int>(DateType::EveryNDays);
    r.taskDate = "2020-01-01";
    r.every = 1;
    // Ten minutes ahead, so the task is still to come while the test runs: at 14:55 it is set for
    // 15:05.
    const time_t later = std::time(nullptr) + 10 * 60;
    std::tm at{};
    localtime_r(&later, &at);
    r.taskTime = kivo::FormatTaskTime(at.tm_hour, at.tm_min);
    r.taskContent = "ahead";
    ASSERT_TRUE(store.InsertTask(r));
  }
  StartClock();
  ASSERT_TRUE(PumpUntil([&] { return !frame->Reminders().Current().entries.empty(); })) << "no group loaded";
  // Kept for comparison: the failed reload below must leave this group in place.
  const DaySchedule loaded = frame->Reminders().Current();

  MessageBoxes boxes;
  int starts = 0;
  // Returning false without starting the thread plays the part of a system that refuses new
  // threads.
  frame->SetThreadStarter([&](wxThread&) {
    ++starts;
    return false;
  });
  frame->Reminders().Reload();
  KivoConfig chiming = frame->Host().Settings();
  chiming.m_chime = 1;
  frame->Host().ChangeSettings(chiming);
  std::tm onTheHour = frame->View().LocalTime();
  // Puts the clock on a whole hour, with the chime switched on, so that StartHourlyChime has a
  // reason to start its worker.
  onTheHour.tm_min = 0;
  frame->View().SetLocalTime(onTheHour);
  frame->StartHourlyChime();
  Pump(100);
  // The replaced starter refers to a local counter, while the frame lives on until TearDown, so
  // the real starter must be back before the test returns.
  frame->SetThreadStarter(kivo::StartSystemThread);

  // One attempt comes from the reload and one from the chime; further attempts are allowed, but
  // each must have produced exactly one message.
  EXPECT_GE(starts, 2);
  ASSERT_EQ(boxes.texts.size(), static_cast<size_t>(starts));
  for (const wxString& text : boxes.texts) EXPECT_EQ(text, " Can't create thread !");
  const DaySchedule now = frame->Reminders().Current();
  ASSERT_EQ(now.entries.size(), 1u) << "the loaded group is kept";
  EXPECT_EQ(now.entries[0].content, loaded.entries[0].content);
  EXPECT_EQ(now.hour * 60 + now.minute, loaded.hour * 60 + loaded.minute);
}

// The zone changes while the clock runs (TZ set, then unset): the next tick
// shows the new zone's time.
TEST_F(ClockFixture, TheFaceFollowsAChangedZoneAtTheNextTick) {
  // Declared before the ScopedEnv because locals are destroyed in reverse order: TZ is restored
  // first, and then tzset reads the restored value.
  struct ZoneBack {
    ~ZoneBack() { tzset(); }  // after TZ is put back
  } back;
  kivo::test::ScopedEnv start("TZ", "UTC");
  tzset();
  StartClock();
  const struct {
    const char* zone;  // nullptr: TZ unset (the system's zone file)
    int offsetMinutes;
  } zones[] = {{"Asia/Kathmandu", 5 * 60 + 45}, {"America/St_Johns", -(3 * 60 + 30)}, {nullptr, 0}};
  // With TZ unset the expected offset of 0 holds only if the system's zone file is the UTC one;
  // otherwise that row is skipped.
  const bool systemIsUtc = std::filesystem::equivalent("/etc/localtime", "/usr/share/zoneinfo/Etc/UTC");
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone ? z.zone : "unset");
    if (z.zone)
      ::setenv("TZ", z.zone, 1);
    else if (systemIsUtc)
      ::unsetenv("TZ");
    else
      continue;
    // No tzset is called after the change of TZ, so the tick itself has to pick up the new zone.
    frame->Tick();
    const time_t now = frame->Host().Now();
    std::tm expected{};
    // Shifting the time and reading it as UTC gives the zone's wall time without using the zone
    // code under test: 12:00 UTC plus 345 minutes is 17:45 in Kathmandu, and minus 210 is 08:30 in
    // St John's.
    const time_t there = now + z.offsetMinutes * 60;
    gmtime_r(&there, &expected);
    const std::tm& shown = frame->View().LocalTime();
    // The winter offsets; the dates of the test run's clock are any.
    if (shown.tm_isdst) continue;
    EXPECT_EQ(shown.tm_hour * 60 + shown.tm_min, expected.tm_hour * 60 + expected.tm_min);
  }
}
