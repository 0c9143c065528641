/*
 * Runs KivoTipFrame inside the test process and checks it from two sides: its own fields and
 * layout, and what X11Probe sees on the display. Open shows a frame and pumps events until its
 * window can be found by title. Clicks and keys sent by the probe reach the frame through this
 * process's event loop, so the tests pump before judging the result. The fixture's frame and
 * closed fields tell TearDown whether a frame is still there to destroy.
 */
#include "tip/tip_frame.h"

#include "platform/layered_window.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <algorithm>

using namespace kivo::test;

namespace {

// A pixel of this colour is taken for bare desktop, so the tests can tell where the pop-up is
// transparent.
constexpr uint32_t kDesktop = 0x1060C0;

class TipFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    probe.SetDesktopColour(kDesktop);
  }
  void TearDown() override {
    // A frame that closed itself must not be destroyed again, and a test that got rid of its own
    // frame has set the pointer to null. The pump gives wxWidgets the chance to carry out the
    // delayed deletion.
    if (frame && !closed) frame->Destroy();
    Pump(50);
  }

  KivoTipFrame& Open(const wxString& theme, bool optionMode = false) {
    frame = new KivoTipFrame(nullptr, theme, optionMode, wxID_ANY);
    frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      // Destroy events of child windows travel up to the frame as well, so the sender is compared
      // before closed is set.
      if (e.GetEventObject() == frame) closed = true;
      e.Skip();
    });
    frame->Show(true);
    PumpUntil([&] { return !probe.FindWindows("您有一个提醒").empty(); });
    // Being mapped doesn't mean being placed and drawn, hence the extra time.
    Pump(150);
    return *frame;
  }

  Rect Geometry() {
    const auto w = probe.FindWindows("您有一个提醒");
    // Without a window the result has zero size, which fails a size check instead of reading an
    // empty list.
    return w.empty() ? Rect{} : probe.Geometry(w.front());
  }

  // Order matters: the folders are made before the members below that take their paths.
  TempDir work;
  TempDir runtime;
  ScopedCwd cwd{work.path()};
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  X11Probe probe;
  KivoTipFrame* frame = nullptr;
  bool closed = false;
};

}  // namespace

TEST_F(TipFrameTest, PopsUpCentredAboveWithTheSkinsLook) {
  for (const char* theme : {"Default", "Paper", "Lunar"}) {
    SCOPED_TRACE(theme);
    closed = false;
    KivoTipFrame& f = Open(theme);
    const Rect g = Geometry();
    EXPECT_EQ(g.width, f.m_skin.m_bgWidth);
    EXPECT_EQ(g.height, f.m_skin.m_bgHeight);
    // Halving whole numbers may lose a pixel, which the tolerance of 2 covers.
    const wxRect screen = wxGetClientDisplayRect();
    EXPECT_NEAR(g.x, (screen.width - g.width) / 2, 2);
    EXPECT_NEAR(g.y, (screen.height - g.height) / 2, 2);
    const auto state = probe.NetWmState(probe.FindWindows("您有一个提醒").front());
    EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
    EXPECT_EQ(probe.PixelAt(g.x, g.y), kDesktop) << "transparent corner";
    EXPECT_NE(probe.PixelAt(g.x + g.width / 2, g.y + g.height / 2), kDesktop);
    EXPECT_GT(f.m_buttonTextWidth, 10);
    // Gone before the next theme opens, since windows are found by title and the old one would
    // match too.
    frame->Destroy();
    frame = nullptr;
    Pump(100);
  }
}

TEST_F(TipFrameTest, TextIsDrawnInLinesAtTheSkinsPlace) {
  KivoTipFrame& f = Open("Default", true);
  const kivo::Picture& withText = kivo::platform::LayeredPicture(&f);
  // A copy, because withText is a reference to the frame's picture and Render below may replace
  // its pixels. Height times stride is in bytes; divided by 4 it gives pixels, row padding
  // included.
  std::vector<uint32_t> before(
      reinterpret_cast<const uint32_t*>(withText.Data()),
      reinterpret_cast<const uint32_t*>(withText.Data()) + withText.Height() * withText.Stride() / 4);
  f.m_text.clear();
  f.Render();
  const kivo::Picture& without = kivo::platform::LayeredPicture(&f);
  const auto* after = reinterpret_cast<const uint32_t*>(without.Data());
  // Rows where the sample text changed pixels: they start at the text's top
  // and span several lines.
  int first = -1, last = -1;
  // Both buffers are indexed with the new picture's stride, so this relies on Render keeping the
  // picture's size when the text goes.
  for (int y = 0; y < without.Height(); ++y)
    for (int x = 0; x < without.Width(); ++x)
      if (before[y * without.Stride() / 4 + x] != after[y * without.Stride() / 4 + x]) {
        if (first < 0) first = y;
        last = y;
        if (x < f.m_skin.m_textX - 2) ADD_FAILURE() << "text left of its place at " << x << "," << y;
      }
  ASSERT_GE(first, 0) << "no text drawn";
  // The first changed row is where the glyphs have ink, not the top of their line box, so some
  // distance is allowed.
  EXPECT_NEAR(first, f.m_skin.m_textY, 8);
  // With a 12-point font, for example, the changed rows must span more than 36.
  EXPECT_GT(last - first, 3 * f.m_skin.m_textFont.pointSize) << "the sample text is several lines";
}

// The click that closes comes last, as it ends the frame. The clicks before it get a fixed wait,
// because nothing happening can't be polled for.
TEST_F(TipFrameTest, TheButtonAreaClosesAndEverywhereElseDoesNot) {
  KivoTipFrame& f = Open("Default");
  const Rect g = Geometry();
  const int bx = f.m_skin.m_buttonX, by = f.m_skin.m_buttonY;
  const double w = f.m_buttonTextWidth, h = f.m_buttonTextHeight;
  probe.Click(g.x + bx - 10, g.y + by);  // on the boundary: strictly outside
  Pump(300);
  EXPECT_FALSE(closed);
  probe.Click(g.x + 5 + g.width / 4, g.y + g.height / 2);  // the text area
  Pump(300);
  EXPECT_FALSE(closed);
  // The area reaches past the text. With a text of 40.6 by 18.2 the click lands 55 right of and 21
  // below the button's origin.
  probe.Click(g.x + bx + static_cast<int>(w) + 15,
              g.y + by + static_cast<int>(h) + 3);  // beyond the frame, inside
  EXPECT_TRUE(PumpUntil([&] { return closed; }, 3000)) << "the button did not close the pop-up";
}

TEST_F(TipFrameTest, TheEditorsPreviewNeverClosesByItsButton) {
  KivoTipFrame& f = Open("Default", true);
  const Rect g = Geometry();
  probe.Click(g.x + f.m_skin.m_buttonX + 5, g.y + f.m_skin.m_buttonY + 5);
  Pump(400);
  EXPECT_FALSE(closed);
}

// Tries a missing name, a path leading upwards and an option in place of a theme; each must leave
// the skin without a size.
TEST_F(TipFrameTest, AThemeWithoutSkinShowsNothingAndStillCloses) {
  for (const char* theme : {"Nowhere", "../..", "/Option"}) {
    SCOPED_TRACE(theme);
    closed = false;
    // Made without Open, so no handler sets closed here. The pointer is cleared at the end of each
    // pass to keep TearDown away from it.
    frame = new KivoTipFrame(nullptr, theme, false, wxID_ANY);
    frame->Show(true);
    Pump(150);
    EXPECT_EQ(frame->m_skin.m_bgWidth, 0);
    // A window with this title may exist or not; if one does, its whole area must show the
    // desktop.
    for (unsigned long w : probe.FindWindows("您有一个提醒")) {
      const auto px = probe.Grab(probe.Geometry(w));
      EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == kDesktop; }));
    }
    frame->Close(false);
    Pump(100);
    frame = nullptr;
  }
}

// A text taller than the pop-up may grow: the wheel and the keys move it
// within its length, and the button, moved down with the footer, still
// closes it.
TEST_F(TipFrameTest, ALongTextGrowsThePopUpThenScrollsByWheelAndKeys) {
  KivoTipFrame& f = Open("Default");
  wxString text;
  // The sentences are joined without line breaks, so the height comes from wrapping.
  for (int i = 0; i < 60; ++i) text += wxString::Format(wxS("第%d句，记得带上报告。"), i);
  f.m_groups = {{14, 0, {text}}};
  f.Render();
  Pump(200);
  const kivo::TipLayout& layout = f.Layout();
  // On a client area 800 high the limit is 480; a fraction is cut off.
  const int tallest = static_cast<int>(wxDisplay(0u).GetClientArea().height * 0.6);
  EXPECT_EQ(layout.height, tallest) << "the pop-up did not grow to its limit";
  EXPECT_EQ(kivo::platform::LayeredPicture(&f).Height(), tallest);
  // Keeps the steps below clear of the ends: Down then Page Down reaches line + page, exactly one
  // view height, which must lie before MaxScroll.
  ASSERT_GT(layout.MaxScroll(), layout.viewHeight) << "the text should be longer than two views";
  const Rect g = Geometry();
  EXPECT_EQ(g.height, tallest);

  probe.MoveMouse(g.x + g.width / 2, g.y + g.height / 2);  // no window manager: focus follows the pointer
  Pump(200);
  // A page keeps one line in sight: a view of 400 with lines of 20 moves by 380.
  const double line = layout.lineHeight, page = layout.viewHeight - line;
  // The steps build on each other: each starts at the position the one before it left, and at is
  // the absolute position expected afterwards.
  const struct {
    const char* what;
    std::function<void()> act;
    double at;
  } steps[] = {
      {"wheel down", [&] { probe.Click(g.x + g.width / 2, g.y + g.height / 2, 5); }, 3 * line},
      {"wheel up twice",
       [&] {
         // From three lines down, two notches up would pass the top, so the position must stop at
         // 0.
         probe.Click(g.x + g.width / 2, g.y + g.height / 2, 4),
             probe.Click(g.x + g.width / 2, g.y + g.height / 2, 4);
       },
       0},
      {"Down", [&] { probe.PressKey("Down"); }, line},
      {"Page Down", [&] { probe.PressKey("Next"); }, line + page},
      {"End", [&] { probe.PressKey("End"); }, layout.MaxScroll()},
      {"Down at the end", [&] { probe.PressKey("Down"); }, layout.MaxScroll()},
      {"Page Up", [&] { probe.PressKey("Prior"); }, layout.MaxScroll() - page},
      {"Home", [&] { probe.PressKey("Home"); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_TRUE(PumpUntil([&] { return std::abs(f.ScrollPosition() - s.at) < 0.01; }, 2000))
        << f.ScrollPosition() << " instead of " << s.at;
  }
  EXPECT_FALSE(closed);
  // The height comes from the layout, since the footer moved down with the grown pop-up; the
  // skin's own value would hit the text.
  probe.Click(g.x + f.m_skin.m_buttonX + 5, g.y + layout.buttonY + 5);
  EXPECT_TRUE(PumpUntil([&] { return closed; }, 3000)) << "the moved button did not close it";
}
