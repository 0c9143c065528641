// The pop-up program among the user's windows, under the window managers
// users run: it comes up without taking the keyboard from the window being
// typed in; once the user has clicked it, Esc and Enter close it.

#include "platform/endpoint.h"
#include "tests/support/child_process.h"
#include "tests/support/gui_support.h"
#include "tests/support/test_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <csignal>

// After the test headers: Xlib's macros (None, Bool) clash with theirs.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace kivo::test;

namespace {

class TipMannersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareWorkingFolder(work.path());
    ASSERT_TRUE(endpoint.Start([](int) {}, [](std::function<void()> fn) { fn(); }));
    typing = new wxFrame(nullptr, wxID_ANY, "typing", wxPoint(40, 40), wxSize(400, 200));
    field = new wxTextCtrl(typing, wxID_ANY);
    typing->Show();
    typing->Raise();
    field->SetFocus();
    ASSERT_TRUE(
        PumpUntil([&] { return !probe.FindWindows("typing").empty() && Active() == TypingWindow(); }, 5000))
        << "the window manager never made the typing window active";
  }
  void TearDown() override {
    if (typing) typing->Destroy();
    Pump(100);
  }

  unsigned long Active() {
    const auto a = probe.Cardinals(DefaultRootWindow(probe.display()), "_NET_ACTIVE_WINDOW");
    return a.empty() ? 0 : static_cast<unsigned long>(a[0]);
  }
  unsigned long TypingWindow() {
    const auto w = probe.FindWindows("typing");
    return w.empty() ? 0 : w.front();
  }

  std::unique_ptr<ChildProcess> Tip() {
    return std::make_unique<ChildProcess>(
        ProgramPath("KivoTip"), std::vector<std::string>{"Default"}, work.path(),
        std::vector<std::pair<std::string, std::string>>{
            {"HOME", home.path()}, {"XDG_RUNTIME_DIR", runtime.path()}, {"SDL_AUDIODRIVER", "dummy"}});
  }
  // The pop-up's window once it is up and settled.
  unsigned long PopUp(ChildProcess& tip) {
    unsigned long found = 0;
    PumpUntil(
        [&] {
          for (unsigned long w : probe.WindowsOfPid(tip.pid()))
            if (probe.Title(w) == "您有一个提醒" && probe.IsMapped(w)) found = w;
          return found != 0 || !tip.Running();
        },
        10000);
    Pump(700);
    return found;
  }
  // A click as a hand makes it: the button is held a moment.
  void Click(int x, int y) {
    probe.MoveMouse(x, y);
    Pump(100);
    XTestFakeButtonEvent(probe.display(), 1, True, 0);
    XSync(probe.display(), False);
    Pump(250);
    XTestFakeButtonEvent(probe.display(), 1, False, 0);
    XSync(probe.display(), False);
    Pump(400);
  }
  void Type(const char* keysym) {
    probe.PressKey(keysym);
    Pump(200);
  }

  TempDir work, home, runtime;
  ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path()};
  kivo::platform::ClockEndpoint endpoint;
  X11Probe probe;
  wxFrame* typing = nullptr;
  wxTextCtrl* field = nullptr;
};

}  // namespace

TEST_F(TipMannersTest, TheTypingWindowKeepsTheKeyboardAndEscOrEnterClose) {
  for (const char* key : {"Escape", "Return"}) {
    SCOPED_TRACE(key);
    field->SetValue("");
    auto tip = Tip();
    const unsigned long popup = PopUp(*tip);
    ASSERT_NE(popup, 0u) << "no pop-up";
    EXPECT_EQ(Active(), TypingWindow()) << "the pop-up took the focus as it came up";
    Type("a");
    EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "a"; }, 2000))
        << "typing went elsewhere: " << field->GetValue();

    // Clicked on its text (not its button), it takes the keys.
    const Rect g = probe.Geometry(popup);
    Click(g.x + 60, g.y + 90);
    ASSERT_TRUE(PumpUntil([&] { return tip->Running() && Active() == popup; }, 3000))
        << "a click gave it no focus";
    Type(key);
    EXPECT_EQ(tip->Wait(5000), 0) << "it did not close on the key";
    EXPECT_EQ(field->GetValue(), "a");
  }
}
