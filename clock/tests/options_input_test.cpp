// The dialogs driven with the real mouse and keyboard on the test display:
// the toolkit's own events reach the handlers as bound.

#include "clock/tests/options_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace kivo::test;

namespace {

// Drag and ClickAt post button events through the X server's XTest extension instead of handing
// widgets made-up wx events, so focus changes and thumb releases arrive as they do for a user. The
// server delivers them asynchronously: each helper therefore pumps the event loop between steps,
// and the tests wait with PumpUntil for the effect. Positions come from the live geometry, so a
// window must be on screen before a helper is used on it.
class RealInput : public OptionsFixture {
 protected:
  // Presses the left button at one point of the window, moves to another in
  // steps and lets go (fractions of its width, at half its height).
  void Drag(wxWindow* w, double from, double to) {
    const wxRect r = w->GetScreenRect();
    const int y = r.y + r.height / 2;
    Display* dpy = probe.display();
    probe.MoveMouse(r.x + static_cast<int>(r.width * from), y);
    Pump(50);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    // XSync pushes the request out of Xlib's buffer and waits until the server has handled it;
    // otherwise Pump could run before the press was even sent.
    XSync(dpy, False);
    Pump(50);
    // The pointer travels in ten steps, so the slider sees a drag and not a jump: from 0.95 to
    // 0.05, step 5 is at 0.5 of the width.
    for (int i = 1; i <= 10; ++i) {
      probe.MoveMouse(r.x + static_cast<int>(r.width * (from + (to - from) * i / 10)), y);
      Pump(20);
    }
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
    Pump(100);
  }

  // A click at a point of the window's client area.
  void ClickAt(wxWindow* w, wxPoint inWindow) {
    const wxPoint p = w->ClientToScreen(inWindow);
    probe.MoveMouse(p.x, p.y);
    Pump(50);
    XTestFakeButtonEvent(probe.display(), 1, True, 0);
    XSync(probe.display(), False);
    Pump(50);
    XTestFakeButtonEvent(probe.display(), 1, False, 0);
    XSync(probe.display(), False);
    Pump(100);
  }

  // Keys of lower-case letters and digits, one after the other.
  void Type(const char* keysyms) {
    for (const char* k = keysyms; *k; ++k) {
      // PressKey takes a keysym name, which for these characters is the character itself.
      const char key[2] = {*k, 0};
      probe.PressKey(key);
    }
    Pump(100);
  }
};

}  // namespace

TEST_F(RealInput, SlidersActWhenLetGoAndFieldsWhenLeft) {
  StartClock("[界面]\n缩放大小=1.5\n[位置]\nX=0\nY=500\n");
  KivoClockFrame& f = *frame;
  WithEditor(
      [&](ModifyClockSkin& d) {
        EditorControls c(&d);
        ASSERT_TRUE(PumpUntil([&] { return d.IsShownOnScreen(); }));
        Pump(300);
        const wxRect row = [&] {
          wxRect r;
          c.list->GetItemRect(2, r);
          return r;
        }();
        ClickAt(c.list, wxPoint(row.x + 20, row.y + row.height / 2));
        ASSERT_TRUE(PumpUntil([&] { return c.ItemsEnabled(true); })) << "a click on a row selects it";
        EXPECT_EQ(c.name->GetValue(), "Week");

        ClickAt(c.name, wxPoint(c.name->GetClientSize().x / 2, c.name->GetClientSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return c.name->HasFocus(); }));
        // Selecting everything makes the typed keys replace "Week" instead of adding to it.
        c.name->SelectAll();
        Type("clock");
        EXPECT_EQ(c.name->GetValue(), "clock");
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[2].name, "Week") << "typing alone changes nothing";
        // Clicking into another field takes the focus from the name box, and that loss of focus is
        // what commits the name.
        ClickAt(c.content, wxPoint(c.content->GetClientSize().x / 2, c.content->GetClientSize().y / 2));
        ASSERT_TRUE(PumpUntil([&] { return f.Host().Theme().Skin().m_elements[2].name == "clock"; }))
            << "leaving the field takes the name";
        EXPECT_EQ(c.list->GetItemText(2, 1), "clock");
        Drag(c.align, 0.95, 0.05);
        ASSERT_TRUE(PumpUntil([&] { return f.Host().Theme().Skin().m_elements[2].align == 0.0; }))
            << "the thumb let go sets the alignment";
        EXPECT_EQ(c.alignText->GetValue(), wxS("左对齐"));

        Click(d.FindWindow(wxID_CANCEL));
      },
      wxID_CANCEL);

  WithOptions([&](KivoOption& d) {
    ASSERT_TRUE(PumpUntil([&] { return d.IsShownOnScreen(); }));
    Pump(300);
    auto* zoom = Find<wxSlider>(&d, "ID_SLIDER_ZOOM");
    ASSERT_TRUE(zoom->IsEnabled());
    Drag(zoom, 0.5, 0.98);
    ASSERT_TRUE(PumpUntil([&] { return f.Host().Settings().m_zoom > 1.8; })) << f.Host().Settings().m_zoom;
    // The slider counts hundredths: position 195 is a zoom of 1.95.
    EXPECT_DOUBLE_EQ(f.Host().Settings().m_zoom, zoom->GetValue() * 0.01);
    // The cast drops the fraction: a theme 201 wide at 1.95 gives 391.95, so 391.
    EXPECT_EQ(kivo::platform::LayeredPicture(&f).Width(),
              static_cast<int>(f.Host().Theme().Width() * f.Host().Settings().m_zoom));
  });
  EXPECT_EQ(f.Host().Settings().m_zoom, 1.5) << "cancelled";
}

TEST_F(RealInput, TheClockMenuOpensTheOptions) {
  StartClock("[位置]\nX=100\nY=100\n");
  const Rect g = probe.Geometry(ClockWindow());
  // The keys are queued with CallAfter because this event comes while the menu is still opening.
  frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
    // "选项(&O)" is the fifth item.
    frame->CallAfter([&] {
      for (int i = 0; i < 5; ++i) probe.PressKey("Down");
      probe.PressKey("Return");
    });
    e.Skip();
  });
  bool seen = false;
  ASSERT_TRUE(DriveModal<KivoOption>(
      [&] {
        probe.Click(g.x + g.width / 2, g.y + g.height / 2, 3);
        // The click returns before the menu, the keys and the dialog have been handled, so the
        // loop is kept running until act sets seen.
        PumpUntil([&] { return seen; }, 5000);
      },
      [&](KivoOption& d) {
        seen = true;
        EXPECT_EQ(d.GetTitle(), wxS("选项"));
        Click(d.FindWindow(wxID_CANCEL));
      }));
}
