// The clock's icon on a status-notifier panel: a panel of the test's own on
// the private session bus registers the item, reads its icon and menu over
// the bus and clicks its entries, as a desktop panel does. The display also
// has an XEmbed tray, which holds the icon while no such panel is there.

#include "clock/calendar_window.h"
#include "clock/tests/clock_fixture.h"
#include "clock/tests/tray_probe.h"
#include "tests/support/child_process.h"
#include "tests/support/notification_server.h"
#include "tests/support/status_watcher.h"
#include "ui/program_icon.h"

#include <wx/image.h>

#include <unistd.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace kivo::test;

namespace {

// Plays the desktop panel against a clock that runs in this same process. A bus call blocks its
// caller, so the helpers send it from a second thread while this one pumps the clock's event loop
// and lets the item answer. They address the newest registered service, so a test has to wait for
// a registration before it calls them. Menu calls first read the menu's object path from the
// item's "Menu" property. Results are checked from three sides: the bus replies, the windows on
// the X display, and the clock's settings with their ini text.
class StatusPanelTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test counts notices on a
    // server that is not ready.
    ASSERT_TRUE(notices.Ready());
  }

  // Runs a bus call of the panel while the clock's event loop runs: the item
  // is served by this thread.
  GVariant* WhilePumping(const std::function<GVariant*()>& call) {
    // The flag is what the two threads share during the call. The plain pointer beside it is read
    // only after the join.
    std::atomic<bool> done{false};
    GVariant* result = nullptr;
    std::thread caller([&] {
      result = call();
      done = true;
    });
    // Whether or not this wait succeeds, the join must follow: the thread writes to locals of this
    // function, which may not go away before it ends.
    PumpUntil([&] { return done.load(); }, 10000);
    caller.join();
    return result;
  }

  // Needs at least one registration, since back() on an empty list is undefined. The lambda may
  // hold the arguments by reference because WhilePumping joins its thread before it returns. A
  // null result means there was no reply; otherwise the caller unrefs it.
  GVariant* CallItem(StatusWatcher& panel, const char* path, const char* interface, const char* method,
                     GVariant* params, const char* replyType, std::string* error = nullptr) {
    const std::string service = panel.Registered().back();
    return WhilePumping(
        [&] { return panel.Call(service, path, interface, method, params, replyType, error); });
  }

  GVariant* ItemProperty(StatusWatcher& panel, const char* path, const char* interface, const char* name) {
    const std::string service = panel.Registered().back();
    return WhilePumping([&] { return panel.Property(service, path, interface, name); });
  }

  // Empty when the property cannot be read. The string is copied before the unref because
  // g_variant_get_string only lends a pointer into the variant.
  std::string MenuPath(StatusWatcher& panel) {
    GVariant* v = ItemProperty(panel, kItemPath, kItemInterface, "Menu");
    if (!v) return {};
    std::string path = g_variant_get_string(v, nullptr);
    g_variant_unref(v);
    return path;
  }

  PanelMenu ReadMenu(StatusWatcher& panel) {
    const std::string path = MenuPath(panel);
    if (path.empty()) return {};
    // "^as" reads a null-terminated array, so this lone nullptr is an empty list of property
    // names, which asks for all of them. In the call below, 0 is the root entry and -1 sets no
    // limit on the depth.
    const gchar* none[] = {nullptr};
    return MenuFromLayout(CallItem(panel, path.c_str(), kMenuInterface, "GetLayout",
                                   g_variant_new("(ii^as)", 0, -1, none), "(u(ia{sv}av))"));
  }

  // The panel clicks the entry with this id; false when the item refused it.
  bool Click(StatusWatcher& panel, int id) {
    const std::string path = MenuPath(panel);
    std::string error;
    GVariant* reply =
        CallItem(panel, path.c_str(), kMenuInterface, "Event",
                 g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), "()", &error);
    // An error text fails the test here, besides the false return. A test that expects a refusal
    // therefore has to use CallItem itself.
    EXPECT_EQ(error, "");
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
  }

  // The fixture's clock lives in the test process, so its icon carries the test's own process id.
  bool XEmbedIconShown() { return TrayIconOf(probe, ::getpid()) != 0; }

  NotificationServer notices;
};

}  // namespace

TEST_F(StatusPanelTest, PanelGetsTheIconTitleAndTheMenuWithTheMarksOfTheSettings) {
  StatusWatcher panel;
  // The panel is up before the clock starts, so the item meets it at startup. The opposite order
  // has a test of its own below.
  ASSERT_TRUE(panel.Ready());
  // The marks are mixed on purpose: 有影无形 and 是否固定 are on, 是否置顶 is off. 显示时钟 is left out, and the
  // table below expects it checked.
  StartClock("[选项]\n有影无形=1\n是否固定=1\n是否置顶=0\n");
  ASSERT_TRUE(PumpUntil([&] { return !panel.Registered().empty(); })) << "the item did not register";
  // rfind with position 0 can match only at the very start, so this is a test for the prefix.
  EXPECT_EQ(panel.Registered().back().rfind("org.kde.StatusNotifierItem-", 0), 0u)
      << panel.Registered().back();
  // One icon only: the XEmbed tray gives it up.
  EXPECT_TRUE(PumpUntil([&] { return !XEmbedIconShown(); })) << "the icon stayed in the XEmbed tray too";

  // Title and tooltip.
  GVariant* title = ItemProperty(panel, kItemPath, kItemInterface, "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(g_variant_get_string(title, nullptr), "Kivo日历时钟");
  g_variant_unref(title);
  GVariant* tip = ItemProperty(panel, kItemPath, kItemInterface, "ToolTip");
  ASSERT_NE(tip, nullptr);
  // "&s" lends a pointer into the variant, so the title must be compared before tip is released.
  // The nullptr arguments skip the parts that are not wanted.
  const gchar* tipTitle = nullptr;
  g_variant_get(tip, "(&sa(iiay)&ss)", nullptr, nullptr, &tipTitle, nullptr);
  EXPECT_STREQ(tipTitle, "Kivo日历时钟");
  g_variant_unref(tip);

  // The program icon, pixel for pixel, as ARGB in network byte order.
  GVariant* pixmaps = ItemProperty(panel, kItemPath, kItemInterface, "IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  const wxImage expected = kivo::ProgramIconBitmap(32).ConvertToImage();
  bool found32 = false;
  for (gsize i = 0; i < g_variant_n_children(pixmaps); ++i) {
    gint32 w, h;
    GVariant* bytes;
    // "@ay" hands out the byte array as a variant with a reference of its own, which the end of
    // each round gives back.
    g_variant_get_child(pixmaps, i, "(ii@ay)", &w, &h, &bytes);
    gsize n = 0;
    const auto* data = static_cast<const uint8_t*>(g_variant_get_fixed_array(bytes, &n, 1));
    // Four bytes a pixel: a 32 x 32 picture has to bring 4096. Every size offered is checked for
    // this, but only that one is compared by pixel.
    EXPECT_EQ(n, static_cast<gsize>(w) * h * 4) << w << "x" << h;
    if (w == 32 && h == 32 && n == 32 * 32 * 4) {
      found32 = true;
      int opaque = 0, clear = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          // Rows follow one another without padding: x=1, y=2 starts at byte (2 * 32 + 1) * 4 =
          // 260. The length check above keeps this inside the array.
          const uint8_t* p = data + (y * 32 + x) * 4;
          const uint8_t a = expected.HasAlpha() ? expected.GetAlpha(x, y) : 255;
          ASSERT_EQ(p[0], a) << x << "," << y;
          ASSERT_EQ(p[1], expected.GetRed(x, y)) << x << "," << y;
          ASSERT_EQ(p[2], expected.GetGreen(x, y)) << x << "," << y;
          ASSERT_EQ(p[3], expected.GetBlue(x, y)) << x << "," << y;
          opaque += a == 255;
          clear += a == 0;
        }
      // Equality alone would also hold for a picture that is blank on both sides, so some pixels
      // must be solid and some clear.
      EXPECT_GT(opaque, 0);
      EXPECT_GT(clear, 0) << "a round clock face leaves its corners clear";
    }
    g_variant_unref(bytes);
  }
  g_variant_unref(pixmaps);
  // Without a 32 x 32 picture the loop would compare no pixels and still pass.
  EXPECT_TRUE(found32);

  // The twelve entries in order, their mnemonics as the bus writes them.
  const struct {
    const char* label;
    // nullptr where the row names no particular menu item; the comparison by pointer is then left
    // out.
    wxMenuItem* item;
    int toggleState;  // -1: no check mark
  } rows[] = {
      {"固定位置(_P)", frame->Menu().Item(ClockCommand::Fixed), 1},
      {"有影无形(_h)", frame->Menu().Item(ClockCommand::ClickThrough), 1},
      {"总在最前(_T)", frame->Menu().Item(ClockCommand::Topmost), 0},
      {"显示时钟(_C)", frame->Menu().Item(ClockCommand::ShowClock), 1},
      {"选项(_O)", nullptr, -1},
      {"提醒管理(_R)", nullptr, -1},
      {"日历(_L)", frame->Menu().Item(ClockCommand::Calendar), -1},
      {"复制日期(_D)", frame->Menu().Item(ClockCommand::CopyDate), -1},
      {"复制时间(_i)", frame->Menu().Item(ClockCommand::CopyTime), -1},
      {"校时(_S)", nullptr, -1},
      {"关于(_A)...", frame->Menu().Item(ClockCommand::About), -1},
      {"退出(_x)", frame->Menu().Item(ClockCommand::Exit), -1},
  };
  const PanelMenu menu = ReadMenu(panel);
  // Fatal, because the loop indexes the entries by the row number.
  ASSERT_EQ(menu.entries.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].label);
    const PanelEntry& e = menu.entries[i];
    EXPECT_EQ(e.label, rows[i].label);
    EXPECT_EQ(e.toggleType, rows[i].toggleState >= 0 ? "checkmark" : "");
    EXPECT_EQ(e.toggleState, rows[i].toggleState);
    // Ties the bus menu to the real wxMenu position by position, so the two have to keep the same
    // order.
    EXPECT_EQ(e.enabled, frame->Menu().Items().FindItemByPosition(i)->IsEnabled());
    if (rows[i].item) {
      EXPECT_EQ(frame->Menu().Items().FindItemByPosition(i), rows[i].item);
    }
  }

  // Settings changed behind the menu's back show at the next look.
  KivoConfig changed = frame->Host().Settings();
  // Both values are the opposite of what the clock started with, so a stale menu cannot pass.
  changed.m_topmost = 1;
  changed.m_fixed = 0;
  frame->Host().ChangeSettings(changed);
  const std::string path = MenuPath(panel);
  GVariant* about =
      CallItem(panel, path.c_str(), kMenuInterface, "AboutToShow", g_variant_new("(i)", 0), "(b)");
  ASSERT_NE(about, nullptr);
  // Must be a gboolean: "b" writes a whole int, which a C++ bool may be too small to hold.
  gboolean needUpdate = FALSE;
  g_variant_get(about, "(b)", &needUpdate);
  g_variant_unref(about);
  EXPECT_TRUE(needUpdate);
  const PanelMenu fresh = ReadMenu(panel);
  ASSERT_EQ(fresh.entries.size(), std::size(rows));
  // Entry 0 is 固定位置, now off, and entry 2 is 总在最前, now on. The revision has to grow as well, so
  // that a panel can tell the new layout from the old.
  EXPECT_EQ(fresh.entries[0].toggleState, 0);
  EXPECT_EQ(fresh.entries[2].toggleState, 1);
  EXPECT_GT(fresh.revision, menu.revision);
}

TEST_F(StatusPanelTest, ClickedEntriesRunTheirCommandsAndTheNoticesArrive) {
  StatusWatcher panel;
  ASSERT_TRUE(panel.Ready());
  StartClock();
  ASSERT_TRUE(PumpUntil([&] { return !panel.Registered().empty(); }));
  ASSERT_TRUE(PumpUntil([&] { return !XEmbedIconShown(); }));

  // The rows run in order on one clock, and each starts from the state the row before left. Ids
  // follow the menu's order from 1: 4 is 显示时钟 and 2 is 有影无形. A notice is expected on hiding the
  // clock and on turning click-through on, but not on the way back.
  const struct {
    const char* name;
    int id;
    bool hidden, clickThrough;
    const char* notice;  // nullptr: none
  } rows[] = {
      {"hide the clock", 4, true, false, "时钟隐藏，您可以在这里打开菜单。"},
      {"click-through on", 2, true, true, "时钟已设置有影无形，您可以在这里打开菜单。"},
      {"click-through off", 2, true, false, nullptr},
      {"show the clock", 4, false, false, nullptr},
  };
  size_t noticesBefore = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Click(panel, row.id));
    EXPECT_TRUE(PumpUntil([&] { return probe.FindWindows("Kivo日历时钟").empty() == row.hidden; }));
    EXPECT_TRUE(
        PumpUntil([&] { return (frame->Host().Settings().m_clickThrough != 0) == row.clickThrough; }));
    EXPECT_EQ(frame->Host().Settings().m_showClock, row.hidden ? 0 : 1);
    // Gives an unwanted notice time to arrive; a row that expects none would otherwise pass too
    // early.
    Pump(200);
    const auto received = notices.Received();
    // The server keeps the notices of earlier rows, so the total is compared: 1, 2, 2 and 2 after
    // the four rows.
    ASSERT_EQ(received.size(), noticesBefore + (row.notice ? 1 : 0));
    if (row.notice) {
      EXPECT_EQ(received.back().summary, "温馨提示：");
      EXPECT_EQ(received.back().body, row.notice);
    }
    noticesBefore = received.size();
  }
  EXPECT_NE(Ini().find("有影无形=0"), std::string::npos) << Ini();
  EXPECT_NE(Ini().find("显示时钟=1"), std::string::npos) << Ini();

  // The seventh entry opens the calendar, as the clock's own menu does.
  const auto calendar = [] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* c = dynamic_cast<KivoCalendarWindow*>(w); c && c->IsShown()) return c;
    // The cast is needed because both returns of the lambda must have the same type for it to be
    // deduced.
    return static_cast<KivoCalendarWindow*>(nullptr);
  };
  ASSERT_TRUE(Click(panel, 7));
  ASSERT_TRUE(PumpUntil([&] { return calendar() != nullptr; }));
  // wxWidgets deletes a destroyed top-level window later, from the event loop, so the pump that
  // follows lets this happen.
  calendar()->Destroy();
  Pump(50);

  // An entry that does not exist is refused and changes nothing.
  std::string error;
  const std::string path = MenuPath(panel);
  // The menu has twelve entries, so 99 names none. Click would report the expected error as a
  // failure.
  GVariant* reply =
      CallItem(panel, path.c_str(), kMenuInterface, "Event",
               g_variant_new("(isvu)", 99, "clicked", g_variant_new_int32(0), 0u), "()", &error);
  EXPECT_EQ(reply, nullptr);
  EXPECT_FALSE(error.empty());
  Pump(200);
  EXPECT_EQ(notices.Received().size(), noticesBefore);
}

TEST_F(StatusPanelTest, APanelThatComesOrGoesLaterMovesTheIcon) {
  StartClock();
  ASSERT_TRUE(PumpUntil([&] { return XEmbedIconShown(); })) << "no panel yet: the XEmbed tray holds the icon";

  auto panel = std::make_unique<StatusWatcher>();
  ASSERT_TRUE(panel->Ready());
  EXPECT_TRUE(PumpUntil([&] { return !panel->Registered().empty(); }))
      << "a later panel did not get the item";
  EXPECT_TRUE(PumpUntil([&] { return !XEmbedIconShown(); }));
  EXPECT_TRUE(frame->TrayIcon().OnStatusPanel());

  panel->Stop();
  EXPECT_TRUE(PumpUntil([&] { return XEmbedIconShown(); }))
      << "the icon did not come back to the XEmbed tray";
  EXPECT_FALSE(frame->TrayIcon().OnStatusPanel());
  // Notices still go out through the XEmbed tray's icon.
  Command(ClockCommand::ShowClock);
  // Command toggles: this first call hid the clock and brought one notice, and the next one shows
  // it again.
  EXPECT_EQ(notices.Received().size(), 1u);
  Command(ClockCommand::ShowClock);

  // A restarted panel gets the item again, and the menu from it.
  StatusWatcher restarted;
  ASSERT_TRUE(restarted.Ready());
  EXPECT_TRUE(PumpUntil([&] { return !restarted.Registered().empty(); }));
  EXPECT_TRUE(PumpUntil([&] { return !XEmbedIconShown(); }));
  EXPECT_EQ(ReadMenu(restarted).entries.size(), 12u);
}

// Both starts are real processes with the same folder, HOME and runtime directory, so the second
// can find the first. The settings written beforehand hide the clock and make it click-through,
// and neither value may change.
TEST(StatusProgram, WithATrayASecondStartLeavesTheHiddenClockAsItIs) {
  TempDir work, home, runtime;
  PrepareWorkingFolder(work.path());
  WriteFile(work / "KivoConfig.ini", "[选项]\n有影无形=1\n显示时钟=0\n");
  const std::vector<std::pair<std::string, std::string>> env = {{"HOME", home.path()},
                                                                {"XDG_RUNTIME_DIR", runtime.path()}};
  ChildProcess first(ProgramPath("KivoClock"), {}, work.path(), env);
  X11Probe probe;
  // The wait also ends when the program dies, so a crash fails at once and not after the full
  // time. The next check tells the two outcomes apart.
  ASSERT_TRUE(WaitFor([&] { return TrayIconOf(probe, first.pid()) != 0 || !first.Running(); }, 20000));
  ASSERT_NE(TrayIconOf(probe, first.pid()), 0u) << "the icon is not in the tray";

  ChildProcess second(ProgramPath("KivoClock"), {}, work.path(), env);
  // The second start shows its message only after the running clock answered.
  ASSERT_TRUE(WaitFor([&] { return !probe.WindowsOfPid(second.pid()).empty(); })) << "no message";
  const std::string ini = ReadFile(work / "KivoConfig.ini");
  EXPECT_NE(ini.find("有影无形=1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("显示时钟=0"), std::string::npos) << ini;
  EXPECT_TRUE(first.Running());
}

TEST_F(StatusPanelTest, ActivatingTheIconBringsTheClockForwardOrShowsAHiddenOne) {
  StatusWatcher panel;
  ASSERT_TRUE(panel.Ready());
  StartClock();
  ASSERT_TRUE(PumpUntil([&] { return !panel.Registered().empty(); }));
  const unsigned long clock = ClockWindow();
  ASSERT_NE(clock, 0u);

  // Another program's window over the clock.
  const CoverWindow coverWindow(frame->GetPosition().x, frame->GetPosition().y);
  const unsigned long cover = coverWindow.window();
  ASSERT_NE(cover, 0u);
  // The cover has to be on top first, or the check after the activation could pass without the
  // clock having moved.
  ASSERT_TRUE(PumpUntil([&] { return StackedAbove(probe, cover, clock); }));

  // A failed ASSERT leaves only this lambda, not the test; the checks after each call still run.
  const auto activate = [&] {
    GVariant* reply =
        CallItem(panel, kItemPath, kItemInterface, "Activate", g_variant_new("(ii)", 10, 10), "()");
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
  };
  activate();
  EXPECT_TRUE(PumpUntil([&] { return StackedAbove(probe, clock, cover); })) << "the clock stayed behind";
  EXPECT_FALSE(PopupMenuShown(probe));

  Command(ClockCommand::ShowClock);
  ASSERT_TRUE(PumpUntil([&] { return probe.FindWindows("Kivo日历时钟").empty(); }));
  activate();
  EXPECT_TRUE(PumpUntil([&] { return !probe.FindWindows("Kivo日历时钟").empty(); }))
      << "the hidden clock stayed hidden";
  EXPECT_EQ(frame->Host().Settings().m_showClock, 1);
  EXPECT_NE(Ini().find("显示时钟=1"), std::string::npos) << Ini();
  EXPECT_FALSE(PopupMenuShown(probe));
}

TEST_F(StatusPanelTest, TheMenuOpensWhereThePanelAsksForIt) {
  StatusWatcher panel;
  ASSERT_TRUE(panel.Ready());
  StartClock();
  ASSERT_TRUE(PumpUntil([&] { return !panel.Registered().empty(); }));
  // The pointer is far from where the panel asks.
  probe.MoveMouse(5, 5);
  // Both points are far from the pointer and from each other, so a menu placed at the pointer or
  // at the last spot fails the check.
  const struct {
    const char* name;
    bool hidden;
    int x, y;
  } rows[] = {
      {"shown clock", false, 310, 230},
      {"hidden clock", true, 420, 150},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.hidden) {
      Command(ClockCommand::ShowClock);
      ASSERT_TRUE(PumpUntil([&] { return probe.FindWindows("Kivo日历时钟").empty(); }));
    }
    // Has to be waiting before the call, because the open menu keeps this thread in its own loop.
    // Escape closes the menu without choosing a command.
    MenuKeyboard user("Escape");
    GVariant* reply =
        CallItem(panel, kItemPath, kItemInterface, "ContextMenu", g_variant_new("(ii)", row.x, row.y), "()");
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    PumpUntil([&] { return !PopupMenuShown(probe); }, 100);  // the menu runs in here
    // Finish joins the typing thread, and only then may Place be read: the position is a plain
    // field that thread writes.
    ASSERT_TRUE(user.Finish()) << "no menu appeared";
    const Rect menu = user.Place();
    EXPECT_NEAR(menu.x, row.x, 8);
    EXPECT_NEAR(menu.y, row.y, 8);
    EXPECT_GT(menu.width, 50);
    EXPECT_TRUE(PumpUntil([&] { return !PopupMenuShown(probe); }));
    // Opening and dismissing the menu must not itself show a hidden clock or hide a shown one.
    EXPECT_EQ(frame->Host().Settings().m_showClock, row.hidden ? 0 : 1);
  }
}
