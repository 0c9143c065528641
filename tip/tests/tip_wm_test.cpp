// The pop-up and the editor's preview under the window managers users run
// (the runner picks one): only the skin's pixels, at the skin's size and place.

#include "tip/tip_frame.h"
#include "tip/tip_option.h"

#include "platform/layered_window.h"
#include "tests/support/gui_support.h"
#include "tests/support/skin_on_screen.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <algorithm>
#include <cstdlib>

using namespace kivo::test;

namespace {

constexpr uint32_t kDesktop = 0x1060C0;

bool Has(const std::vector<std::string>& v, const char* s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

std::string WmName() {
  const char* wm = std::getenv("KIVO_TEST_WM");
  // The composited variable counts as soon as it is set, whatever its value. With neither variable
  // set the result is "none".
  return std::string(wm ? wm : "none") + (std::getenv("KIVO_TEST_COMPOSITED") ? "-composited" : "");
}

class TipWmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    probe.SetDesktopColour(kDesktop);
  }
  void TearDown() override {
    // No destroy handler is needed here: these tests don't close the frame through its own
    // handlers, and the one that destroys it clears the pointer.
    if (frame) frame->Destroy();
    Pump(100);
  }

  // Opens the window and waits until it sits at its size; its X window.
  unsigned long Open(const wxString& theme, bool optionMode) {
    frame = new KivoTipFrame(nullptr, theme, optionMode, wxID_ANY);
    frame->Show(true);
    unsigned long w = 0;
    PumpUntil(
        [&] {
          const auto found = probe.FindWindows("您有一个提醒");
          w = found.empty() ? 0 : found.front();
          const Rect g = w ? probe.Geometry(w) : Rect{};
          // The window manager may map the window before its final size is applied, so finding the
          // title isn't enough. After a timeout w still holds the last window found, or 0, and the
          // callers' checks report what is wrong.
          return w && g.width == frame->m_skin.m_bgWidth && g.height == frame->m_skin.m_bgHeight;
        },
        3000);
    Pump(300);
    return w;
  }

  // No frame of any kind: the window manager's top-level window is the
  // picture itself, and what lies around it is the desktop.
  void ExpectOnlyTheSkin(unsigned long w, int skipRight = 0) {
    const Rect g = probe.Geometry(w);
    const kivo::Picture& pic = kivo::platform::LayeredPicture(frame);
    EXPECT_EQ(g.width, pic.Width());
    EXPECT_EQ(g.height, pic.Height());
    // A window manager that adds a frame puts the window inside a larger one of its own. Equal
    // sizes of the outermost window and the pop-up therefore mean that nothing was added around
    // it.
    const Rect top = probe.Geometry(probe.Toplevel(w));
    EXPECT_EQ(top.width, g.width) << "a frame around the pop-up";
    EXPECT_EQ(top.height, g.height) << "a frame around the pop-up";
    const auto motif = probe.Cardinals(w, "_MOTIF_WM_HINTS");
    // The third value of this property holds the decorations, so at least three must be there
    // before it is read. A failed assert leaves only this helper, not the calling test.
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[2], 0) << "decorations asked for";
    // A window manager that doesn't set this property passes, as the loop then has nothing to
    // check.
    for (long e : probe.Cardinals(w, "_NET_FRAME_EXTENTS")) EXPECT_EQ(e, 0) << "frame extents";
    EXPECT_TRUE(Has(probe.NetWmState(w), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(FramePixels(probe, g, pic, kDesktop, 4, skipRight), "");
  }

  TempDir work;
  TempDir runtime;
  ScopedCwd cwd{work.path()};
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  X11Probe probe;
  KivoTipFrame* frame = nullptr;
};

}  // namespace

TEST_F(TipWmTest, PopUpIsOnlyTheSkinCentredOnTop) {
  for (const char* theme : {"Default", "Paper", "Lunar"}) {
    SCOPED_TRACE(theme);
    const unsigned long w = Open(theme, false);
    ASSERT_NE(w, 0u);
    ExpectOnlyTheSkin(w);
    const Rect g = probe.Geometry(w);
    const wxRect screen = wxGetClientDisplayRect();
    // The client area's origin counts, since a panel can shift it: with y=30, height 690 and a
    // picture 230 high, the pop-up belongs at 30 + 230 = 260.
    EXPECT_NEAR(g.x, screen.x + (screen.width - g.width) / 2, 1);
    EXPECT_NEAR(g.y, screen.y + (screen.height - g.height) / 2, 1);
    SaveScreenshot(probe, g, "tip-" + std::string(theme) + "-" + WmName());
    frame->Destroy();
    frame = nullptr;
    // The next Open() takes the first window with this title, so the old one has to be gone or its
    // geometry would be measured instead.
    PumpUntil([&] { return probe.FindWindows("您有一个提醒").empty(); }, 3000);
  }
}

TEST_F(TipWmTest, EditorPreviewIsOnlyTheSkinBesideItsFramedDialog) {
  const unsigned long w = Open("Default", true);
  ASSERT_NE(w, 0u);
  ExpectOnlyTheSkin(w, 32);  // the dialog and its shadow touch it
  KivoTipOption* dialog = nullptr;
  for (wxWindow* child : frame->GetChildren())
    if (auto* d = dynamic_cast<KivoTipOption*>(child)) dialog = d;
  ASSERT_NE(dialog, nullptr);
  const auto dialogs = probe.FindWindows(dialog->GetTitle().utf8_string());
  ASSERT_FALSE(dialogs.empty());
  const Rect client = probe.Geometry(dialogs.front()),
             outer = probe.Geometry(probe.Toplevel(dialogs.front()));
  // Without a window manager nobody draws a title bar, so client and outer window have no such gap
  // to check.
  if (std::getenv("KIVO_TEST_WM") && std::string(std::getenv("KIVO_TEST_WM")) != "none") {
    EXPECT_GT(client.y - outer.y, 10) << "the dialog keeps its title bar";
  }
  // The preview's right edge meets the dialog's left side, tops level.
  const Rect g = probe.Geometry(w);
  // Window managers differ in whether a requested position means the frame or the client area, so
  // either is accepted. With the frame at x=500 and the client at 504, the preview may end
  // anywhere from 500 to 504.
  EXPECT_GE(g.x + g.width, outer.x);
  EXPECT_LE(g.x + g.width, client.x);
  EXPECT_GE(g.y, outer.y);
  EXPECT_LE(g.y, client.y);
  // The width runs from the preview's left edge to the dialog's outer right edge: for a preview at
  // 180 and a frame at 500 that is 400 wide, 500 + 400 - 180 = 720.
  SaveScreenshot(probe, {g.x, outer.y, outer.x + outer.width - g.x, outer.height}, "tip-editor-" + WmName());
}
