// The clock under the window managers users run (the runner picks one):
// only the skin's pixels at the saved place, dragging, keeping above, hiding;
// on every workspace, below its own dialogs and the calendar, and leaving
// the keyboard where it was.

#include "clock/calendar_window.h"
#include "clock/tests/clock_fixture.h"
#include "clock/tests/options_fixture.h"

#include "platform/layered_window.h"
#include "tests/support/skin_on_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kivo::test;

namespace {

// Sends real pointer input through XTest: press, ten moves, release. The clock runs in this same
// process, so the Pump after each step is what lets it handle that step; without the pauses the
// moves would pile up until the button is already released.
void Drag(X11Probe& probe, int fromX, int fromY, int dx, int dy) {
  probe.MoveMouse(fromX, fromY);
  Pump(100);
  XTestFakeButtonEvent(probe.display(), 1, True, 0);
  XSync(probe.display(), False);
  Pump(200);
  // Counting from 1 and multiplying before dividing makes the last step land exactly on the
  // target: dx = 150 gives 15, 30 ... 150, and dy = -60 gives -6 ... -60.
  for (int i = 1; i <= 10; ++i) {
    probe.MoveMouse(fromX + dx * i / 10, fromY + dy * i / 10);
    Pump(30);
  }
  XTestFakeButtonEvent(probe.display(), 1, False, 0);
  XSync(probe.display(), False);
  Pump(300);
}

// Top-left of the clock's client window on the screen.
wxPoint ScreenPos(X11Probe& probe, unsigned long w) {
  const Rect r = probe.Geometry(w);
  return {r.x, r.y};
}

bool Has(const std::vector<std::string>& v, const char* s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A window of another program: a connection of its own to the display.
class OtherProgramWindow {
 public:
  OtherProgramWindow(const char* title, int x, int y) : m_display(XOpenDisplay(nullptr)) {
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 300, 200, 0, 0, 0x808080);
    XStoreName(m_display, m_window, title);
    XSizeHints size{};
    size.flags = USPosition;
    size.x = x;
    size.y = y;
    XSetWMNormalHints(m_display, m_window, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(m_display, m_window, &hints);
    XMapWindow(m_display, m_window);
    XSync(m_display, False);
  }
  ~OtherProgramWindow() {
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }
  OtherProgramWindow(const OtherProgramWindow&) = delete;
  OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

  unsigned long Id() const { return m_window; }
  // Raised and focused by the window manager, as a click on it in a task
  // bar does.
  void Activate() {
    SendToRoot(m_display, m_window, "_NET_ACTIVE_WINDOW", 2);
    XSync(m_display, False);
  }

  static void SendToRoot(Display* d, Window about, const char* message, long value) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = XInternAtom(d, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = value;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }

 private:
  Display* m_display;
  Window m_window = 0;
};

// The window holding the keyboard focus.
unsigned long Focused(X11Probe& probe) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(probe.display(), &focus, &revert);
  return focus;
}

// Where the window (its frame) is in the stacking order, bottom first.
int StackIndex(X11Probe& probe, unsigned long client) {
  const unsigned long frame = probe.Toplevel(client);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int at = -1;
  XSync(probe.display(), False);
  if (!XQueryTree(probe.display(), DefaultRootWindow(probe.display()), &root, &parent, &children, &n))
    return at;
  for (unsigned i = 0; i < n; ++i)
    if (children[i] == frame) at = static_cast<int>(i);
  if (children) XFree(children);
  return at;
}

long RootCardinal(X11Probe& probe, const char* property) {
  const auto v = probe.Cardinals(DefaultRootWindow(probe.display()), property);
  return v.empty() ? -1 : v.front();
}

// _NET_WM_DESKTOP 0xFFFFFFFF (Xlib may hand it over sign-extended).
bool OnAllDesktops(const std::vector<long>& desktop) {
  return desktop.size() == 1 && static_cast<uint32_t>(desktop[0]) == 0xFFFFFFFFu;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Tells the screenshots of different runs apart. KIVO_TEST_COMPOSITED counts as soon as it is set,
// whatever its value; with neither variable set the name is "none".
std::string WmName() {
  const char* wm = std::getenv("KIVO_TEST_WM");
  return std::string(wm ? wm : "none") + (std::getenv("KIVO_TEST_COMPOSITED") ? "-composited" : "");
}

}  // namespace

// Exactly the picture, without any frame, where it belongs, also after a
// theme change and after hiding and showing; hiding keeps on-top,
// click-through and staying out of the task bar and the pager.
TEST_F(ClockFixture, ShowsOnlyTheSkinAtItsPlaceThroughThemesAndHiding) {
  for (const char* theme : {"Default", "Paper", "Lunar"}) {
    SCOPED_TRACE(theme);
    StartClock(std::string("[位置]\nX=300\nY=200\n[界面]\n主题=") + theme + "\n");
    const unsigned long w = ClockWindow();
    ASSERT_NE(w, 0u);
    const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
    const auto placed = [&](int x, int y) {
      const Rect g = probe.Geometry(w);
      return g.x == x && g.y == y && g.width == pic.Width() && g.height == pic.Height();
    };
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000))
        << probe.Geometry(w).x << "," << probe.Geometry(w).y << " " << probe.Geometry(w).width << "x"
        << probe.Geometry(w).height << " for a picture of " << pic.Width() << "x" << pic.Height();
    const Rect toplevel = probe.Geometry(probe.Toplevel(w));
    EXPECT_EQ(toplevel.width, pic.Width()) << "a frame around the clock";
    EXPECT_EQ(toplevel.height, pic.Height()) << "a frame around the clock";
    const auto motif = probe.Cardinals(w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[2], 0) << "decorations asked for";
    const auto extents = probe.Cardinals(w, "_NET_FRAME_EXTENTS");
    for (long e : extents) EXPECT_EQ(e, 0) << "frame extents";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), pic, kDesktop), "");
    SaveScreenshot(probe, probe.Geometry(w), "clock-" + std::string(theme) + "-" + WmName());
    if (std::string(theme) != "Default") {
      Command(ClockCommand::Exit);
      frame = nullptr;
      Pump(100);
      std::remove((work / "KivoConfig.ini").c_str());
      continue;
    }

    // Live to the other theme: the new size at the same place.
    KivoConfig paper = frame->Host().Settings();
    paper.m_theme = wxS("Paper");
    frame->Host().ChangeSettings(paper);
    frame->View().ApplyTheme();
    frame->View().Render();
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000)) << "after the theme change";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), kivo::platform::LayeredPicture(frame), kDesktop), "");

    // On top and click-through, then hidden and shown again.
    Command(ClockCommand::Topmost);
    Command(ClockCommand::ClickThrough);
    ASSERT_TRUE(PumpUntil([&] { return Has(probe.NetWmState(w), "_NET_WM_STATE_ABOVE"); }, 3000));
    Command(ClockCommand::ShowClock);
    ASSERT_TRUE(PumpUntil([&] { return !probe.IsMapped(w); }, 3000));
    Command(ClockCommand::ShowClock);
    ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return placed(300, 200); }, 3000))
        << "shown again at " << probe.Geometry(w).x << "," << probe.Geometry(w).y;
    const auto state = [&] { return probe.NetWmState(w); };
    EXPECT_TRUE(PumpUntil([&] { return Has(state(), "_NET_WM_STATE_ABOVE"); }, 3000)) << "on top lost";
    EXPECT_TRUE(Has(state(), "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(Has(state(), "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(probe.InputShapeRectangles(w), 0) << "click-through lost";
    Pump(200);
    EXPECT_EQ(FramePixels(probe, probe.Geometry(w), kivo::platform::LayeredPicture(frame), kDesktop), "");

    // Closing while hidden saves the place it had.
    Command(ClockCommand::ShowClock);
    Command(ClockCommand::Exit);
    frame = nullptr;
    Pump(100);
    EXPECT_NE(Ini().find("X=300\nY=200"), std::string::npos) << Ini();
    std::remove((work / "KivoConfig.ini").c_str());
  }
}

TEST_F(ClockFixture, DragsWithTheMouseUnlessPinned) {
  StartClock("[位置]\nX=100\nY=100\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  const wxPoint start = ScreenPos(probe, w);
  const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
  const int grabX = start.x + pic.Width() / 2, grabY = start.y + pic.Height() / 2;

  Drag(probe, grabX, grabY, 150, 80);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPos(probe, w) != start; }, 3000))
      << "the drag did not move the clock";
  const wxPoint moved = ScreenPos(probe, w);
  EXPECT_NEAR(moved.x - start.x, 150, 10);
  EXPECT_NEAR(moved.y - start.y, 80, 10);

  Command(ClockCommand::Fixed);
  Drag(probe, moved.x + pic.Width() / 2, moved.y + pic.Height() / 2, -120, -60);
  Pump(300);
  EXPECT_EQ(ScreenPos(probe, w), moved) << "a pinned clock moved";

  // Hiding and showing keeps the place the drag left it at, and the place
  // saved at closing is the window's own top-left corner.
  Command(ClockCommand::ShowClock);
  Command(ClockCommand::ShowClock);
  ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }, 3000));
  EXPECT_TRUE(PumpUntil([&] { return ScreenPos(probe, w) == moved; }, 3000))
      << "shown again at " << ScreenPos(probe, w).x << "," << ScreenPos(probe, w).y;
  Command(ClockCommand::Exit);
  frame = nullptr;
  const std::string ini = Ini();
  EXPECT_NE(ini.find("X=" + std::to_string(moved.x) + "\nY=" + std::to_string(moved.y)), std::string::npos)
      << ini;
}

TEST_F(ClockFixture, AlwaysOnTopFollowsTheCommand) {
  StartClock();
  const unsigned long w = ClockWindow();
  const auto above = [&] {
    const auto state = probe.NetWmState(w);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE") != state.end();
  };
  EXPECT_FALSE(above());
  Command(ClockCommand::Topmost);
  EXPECT_TRUE(PumpUntil(above, 3000));
  Command(ClockCommand::Topmost);
  EXPECT_TRUE(PumpUntil([&] { return !above(); }, 3000));
}

// Switching workspaces leaves the clock in sight; another program's window
// stays behind on its own.
TEST_F(ClockFixture, IsOnEveryWorkspace) {
  Display* d = probe.display();
  if (RootCardinal(probe, "_NET_NUMBER_OF_DESKTOPS") < 2)
    OtherProgramWindow::SendToRoot(d, DefaultRootWindow(d), "_NET_NUMBER_OF_DESKTOPS", 2);
  ASSERT_TRUE(WaitFor([&] { return RootCardinal(probe, "_NET_NUMBER_OF_DESKTOPS") >= 2; }, 3000));
  OtherProgramWindow other("另一个程序", 600, 400);
  ASSERT_TRUE(WaitFor([&] { return probe.IsMapped(other.Id()); }, 3000));
  StartClock("[位置]\nX=100\nY=100\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(PumpUntil(
      [&] {
        return Has(probe.NetWmState(w), "_NET_WM_STATE_STICKY") ||
               OnAllDesktops(probe.Cardinals(w, "_NET_WM_DESKTOP"));
      },
      3000))
      << "not asked onto every workspace";

  const long start = RootCardinal(probe, "_NET_CURRENT_DESKTOP");
  OtherProgramWindow::SendToRoot(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", start == 0 ? 1 : 0);
  ASSERT_TRUE(PumpUntil([&] { return !probe.IsMapped(other.Id()); }, 3000)) << "the workspace did not change";
  EXPECT_TRUE(probe.IsMapped(w)) << "the clock stayed on the first workspace";
  // Hidden and shown on the other workspace, it is there too.
  Command(ClockCommand::ShowClock);
  Command(ClockCommand::ShowClock);
  EXPECT_TRUE(PumpUntil([&] { return probe.IsMapped(w); }, 3000));
  OtherProgramWindow::SendToRoot(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP", start);
  ASSERT_TRUE(PumpUntil([&] { return probe.IsMapped(other.Id()); }, 3000));
  EXPECT_TRUE(probe.IsMapped(w)) << "shown on the second workspace, it left the first";
}

// The window typed in keeps the keys while the clock comes up.
TEST_F(ClockFixture, LeavesTheKeyboardFocusWhereItWasAtStart) {
  OtherProgramWindow typedIn("在这里打字", 600, 400);
  ASSERT_TRUE(WaitFor([&] { return probe.IsMapped(typedIn.Id()); }, 3000));
  typedIn.Activate();
  ASSERT_TRUE(WaitFor([&] { return Focused(probe) == typedIn.Id(); }, 3000)) << "the window got no focus";
  StartClock("[位置]\nX=100\nY=100\n");
  const unsigned long w = ClockWindow();
  ASSERT_NE(w, 0u);
  // The manager has taken the clock in once it says where it put it.
  ASSERT_TRUE(PumpUntil([&] { return !probe.Cardinals(w, "_NET_WM_DESKTOP").empty(); }, 3000));
  Pump(300);
  EXPECT_EQ(Focused(probe), typedIn.Id()) << "the clock took the keyboard";
}

using ClockDialogsFixture = OptionsFixture;

// On top or not, the calendar and the dialogs come above the clock; the
// options dialog and the skin editor open beside it. Another program's
// window comes above a clock that is not on top, and stays below one that is.
TEST_F(ClockDialogsFixture, DialogsAndTheCalendarComeAboveTheClockBesideIt) {
  for (const bool topmost : {true, false}) {
    SCOPED_TRACE(topmost ? "on top" : "not on top");
    StartClock(std::string("[位置]\nX=100\nY=100\n[选项]\n是否置顶=") + (topmost ? "1" : "0") + "\n");
    const unsigned long w = ClockWindow();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Has(probe.NetWmState(w), "_NET_WM_STATE_ABOVE") == topmost; }, 3000));

    {
      OtherProgramWindow other("另一个程序", 150, 120);
      ASSERT_TRUE(WaitFor([&] { return probe.IsMapped(other.Id()); }, 3000));
      other.Activate();
      const auto otherAbove = [&] { return StackIndex(probe, other.Id()) > StackIndex(probe, w); };
      if (topmost) {
        ASSERT_TRUE(WaitFor([&] { return Focused(probe) == other.Id(); }, 3000));
        Pump(200);
        EXPECT_FALSE(otherAbove()) << "another program came above the clock on top";
      } else {
        EXPECT_TRUE(PumpUntil(otherAbove, 3000)) << "the clock stays above another program";
      }
    }

    Command(ClockCommand::Calendar);
    unsigned long calendar = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
          const auto found = probe.FindWindows("日历");
          calendar = found.empty() ? 0 : found.front();
          return calendar != 0;
        },
        3000));
    EXPECT_TRUE(PumpUntil([&] { return StackIndex(probe, calendar) > StackIndex(probe, w); }, 3000))
        << "the calendar under the clock";
    for (wxWindow* child : frame->GetChildren())
      if (dynamic_cast<KivoCalendarWindow*>(child)) child->Destroy();
    Pump(100);

    const Rect clock = probe.Geometry(w);
    const auto check = [&](const char* title) {
      SCOPED_TRACE(title);
      unsigned long dialog = 0;
      ASSERT_TRUE(PumpUntil(
          [&] {
            const auto found = probe.FindWindows(title);
            dialog = found.empty() ? 0 : found.front();
            return dialog != 0 && probe.Geometry(dialog).width > 1;
          },
          3000));
      EXPECT_TRUE(PumpUntil([&] { return StackIndex(probe, dialog) > StackIndex(probe, w); }, 3000))
          << "under the clock";
      Pump(200);
      // The frame as drawn: some managers' frame windows hold invisible
      // borders and shadows.
      Rect g = probe.Geometry(dialog);
      const auto extents = probe.Cardinals(dialog, "_NET_FRAME_EXTENTS");
      if (extents.size() == 4) {
        g.x -= extents[0];
        g.width += extents[0] + extents[1];
        g.y -= extents[2];
        g.height += extents[2] + extents[3];
      }
      EXPECT_FALSE(Overlap(g, clock))
          << "covers the clock: " << g.x << "," << g.y << " " << g.width << "x" << g.height << " over "
          << clock.x << "," << clock.y << " " << clock.width << "x" << clock.height;
    };
    WithEditor([&](ModifyClockSkin&) {
      check("修改时钟主题");
      check("选项");
    });
    Command(ClockCommand::Exit);
    frame = nullptr;
    Pump(100);
  }
}
