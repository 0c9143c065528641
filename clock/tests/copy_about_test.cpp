// Copying the date and the time (read back by another X client) and the about
// box (driven with real keys and clicks while it runs modally).

#include "clock/about_dialog.h"
#include "clock/tests/clock_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace kivo::test;

namespace {

// The desktop's default handler of web addresses is a recorder, set up before
// the toolkit starts (it reads the handlers once): no browser ever opens.
struct BrowserRecorder {
  std::string dir;
  BrowserRecorder() {
    // mkdtemp replaces the X's in place, so the template is a mutable string, and dir takes its
    // value only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kivo-browser-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    const std::string script = dir + "/browser.sh";
    // The script appends the address it is given and a newline, so opened.txt gains one line for
    // each opening.
    Write(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir + "/opened.txt'\n");
    ::chmod(script.c_str(), 0755);
    // Write uses fopen, which creates no directories, so these have to exist before the files
    // below are written.
    std::filesystem::create_directories(dir + "/data/applications");
    std::filesystem::create_directories(dir + "/config");
    std::filesystem::create_directories(dir + "/bin");
    // A launcher puts the address in place of %u, which is how it reaches the script as its first
    // argument.
    Write(dir + "/data/applications/kivo-test-browser.desktop",
          "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
              " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    Write(dir + "/config/mimeapps.list",
          "[Default Applications]\nx-scheme-handler/http=kivo-test-browser.desktop\n"
          "x-scheme-handler/https=kivo-test-browser.desktop\n");
    // The toolkit's fallback, xdg-open, records too.
    std::filesystem::copy_file(script, dir + "/bin/xdg-open");
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("PATH", (dir + "/bin:" + std::getenv("PATH")).c_str(), 1);
  }
  ~BrowserRecorder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static void Write(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    // Write runs while globals are still being constructed, before a test could report a failure,
    // so a file that cannot be opened ends the process.
    if (!f) std::abort();
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // Nothing clears the record between tests: it holds the openings of the whole process, so a test
  // compares it with an earlier reading or counts on being the first to open an address.
  std::string Opened() const { return ReadFile(dir + "/opened.txt"); }
};

BrowserRecorder g_browser;

// Text of the CLIPBOARD selection as another client gets it, while this
// process keeps serving its own events.
std::string ReadClipboard(Display* d) {
  // This window is never mapped. It is the requestor: the owner of the selection stores the text
  // in a property on it and the answering event is addressed to it.
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom property = XInternAtom(d, "KIVO_TEST_PASTE", False);
  XConvertSelection(d, clipboard, utf8, property, w, CurrentTime);
  XFlush(d);
  // The starting value survives if the wait runs out, and "<refused>" replaces it once an answer
  // arrives without readable text, so a failed comparison shows which of the two happened.
  std::string text = "<no answer>";
  PumpUntil([&] {
    // XNextEvent blocks on an empty queue, and this same process has to answer the request from
    // its event loop. Checking XPending first lets control go back to that loop.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != SelectionNotify || e.xselection.requestor != w) continue;
      text = "<refused>";
      // A selection owner that cannot supply the requested type answers with no property.
      if (e.xselection.property == None) return true;
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      // The length counts 32-bit units, so up to 65536 * 4 = 262144 bytes are read. True deletes
      // the property once it has been read to its end. n counts items of the returned format,
      // which for 8-bit text is the number of bytes.
      if (XGetWindowProperty(d, w, property, 0, 1 << 16, True, AnyPropertyType, &type, &format, &n, &after,
                             &data) == Success &&
          data) {
        text.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
      }
      return true;
    }
    return false;
  });
  XDestroyWindow(d, w);
  return text;
}

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  return kivo::test::CalendarTime(year, month, day, hour, minute, second);
}

// Runs a check every 50 ms from the event loop, also inside a modal loop,
// until it reports done.
class Poller : public wxTimer {
 public:
  // The first check comes 50 ms after construction, once an event loop runs, not within the
  // constructor.
  explicit Poller(std::function<bool()> step) : m_step(std::move(step)) { Start(50); }
  void Notify() override {
    if (m_step()) Stop();
  }

 private:
  std::function<bool()> m_step;
};

KivoAboutDialog* OpenAboutDialog() {
  // A box that has been closed can stay in this list until its object is destroyed, hence the test
  // for being shown.
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* d = dynamic_cast<KivoAboutDialog*>(w); d && d->IsShown()) return d;
  return nullptr;
}

wxString Label(wxWindow* dialog, const char* name) {
  wxWindow* w = wxWindow::FindWindowByName(name, dialog);
  return w ? w->GetLabel() : wxString("<missing>");
}

const char kAboutTitle[] = "关于 Kivo日历时钟";

}  // namespace

using CopyTest = FrameFixture;

TEST_F(CopyTest, DateAndTimeReachOtherProgramsAsPlainText) {
  StartClock();
  // The date has no leading zeros while each time field has two digits: 7 March 2009, 9:05:07
  // gives "2009-3-7" and "09:05:07".
  const struct {
    const char* name;
    std::tm tm;
    const char* date;
    const char* time;
  } cases[] = {
      {"single-digit fields", LocalTime(2009, 3, 7, 9, 5, 7), "2009-3-7", "09:05:07"},
      {"just after midnight", LocalTime(2024, 1, 1, 0, 0, 3), "2024-1-1", "00:00:03"},
      {"end of the year", LocalTime(2023, 12, 31, 23, 59, 59), "2023-12-31", "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame->View().SetLocalTime(c.tm);
    Command(ClockCommand::CopyDate);
    EXPECT_EQ(ReadClipboard(probe.display()), c.date);
    // ReadClipboard has run the event loop since the time was first set, so it is set afresh
    // instead of being relied on to have stayed the same.
    frame->View().SetLocalTime(c.tm);
    Command(ClockCommand::CopyTime);
    EXPECT_EQ(ReadClipboard(probe.display()), c.time);
  }
}

class AboutTest : public FrameFixture {
 protected:
  // Opens the about box from the menu and runs act(dialog) once it is on
  // screen; returns whether the box closed by itself afterwards.
  bool WithAboutBox(const std::function<void(KivoAboutDialog&)>& act) {
    bool acted = false, forced = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Equal to deadline means the box has not been seen ready yet; the first check that finds it
    // ready stores the real time here.
    auto seen = deadline;
    // The poller has to be running before the command below, which does not return while the box
    // is modal. It works in two phases: wait for the box and run act once, then watch for the box
    // to go.
    Poller poller([&] {
      KivoAboutDialog* d = OpenAboutDialog();
      if (!acted) {
        // On screen, placed and given the focus by the window manager.
        if (!d || probe.FindWindows(kAboutTitle).empty() || !d->IsActive()) return false;
        if (seen == deadline) seen = std::chrono::steady_clock::now();
        // The box gets 300 ms to settle after first being seen ready. With checks every 50 ms, act
        // runs at the first one at or past that mark.
        if (std::chrono::steady_clock::now() - seen < std::chrono::milliseconds(300)) return false;
        // Set before act runs, because act may pump events itself, and a check made meanwhile must
        // not start it a second time.
        acted = true;
        act(*d);
        return false;
      }
      if (std::chrono::steady_clock::now() < deadline) return !d;
      forced = true;  // never closed: end the test's wait
      // Ending the modal loop lets the command return, and forced then makes the result false.
      if (d) d->EndModal(wxID_CANCEL);
      return true;
    });
    Command(ClockCommand::About);
    return acted && !forced && probe.FindWindows(kAboutTitle).empty();
  }

  void ClickOn(wxWindow* w) {
    // Screen coordinates, since the click is made by the X probe and not through the toolkit. w
    // must not be null.
    const wxRect r = w->GetScreenRect();
    probe.Click(r.x + r.width / 2, r.y + r.height / 2);
  }

  // What a window manager sends when the close box is clicked.
  void CloseBox() {
    Display* d = probe.display();
    const auto windows = probe.FindWindows(kAboutTitle);
    ASSERT_EQ(windows.size(), 1u);
    const Window xid = windows.front();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, here the toolkit's own connection.
    XSendEvent(d, xid, False, NoEventMask, &e);
    XFlush(d);
  }
};

TEST_F(AboutTest, ShowsTheProgramAndItsMaker) {
  StartClock();
  // Everything is copied out while the box is open, because its controls cannot be relied on once
  // it has closed.
  wxString version, maker, site, update, ok;
  wxRect logo, textVersion, textSite, buttonUpdate, buttonOk;
  bool logoShown = false;
  EXPECT_TRUE(WithAboutBox([&](KivoAboutDialog& d) {
    version = Label(&d, "ID_STATICTEXT1");
    maker = Label(&d, "ID_STATICTEXT2");
    site = Label(&d, "ID_STATICTEXT3");
    update = Label(&d, "ID_BUTTON_UPDATE");
    ok = Label(&d, "ID_BUTTON_OK");
    const auto rect = [&](const char* name) {
      wxWindow* w = wxWindow::FindWindowByName(name, &d);
      return w ? w->GetScreenRect() : wxRect();
    };
    logo = rect("ID_STATICBITMAP_LOGO");
    textVersion = rect("ID_STATICTEXT1");
    textSite = rect("ID_STATICTEXT3");
    buttonUpdate = rect("ID_BUTTON_UPDATE");
    buttonOk = rect("ID_BUTTON_OK");
    if (auto* bmp = dynamic_cast<wxStaticBitmap*>(wxWindow::FindWindowByName("ID_STATICBITMAP_LOGO", &d)))
      logoShown = bmp->GetBitmap().IsOk();
    EXPECT_EQ(d.GetTitle(), wxString(kAboutTitle));
    probe.PressKey("Escape");
  }));
  // The version of the build.
  EXPECT_EQ(version, wxS("Kivo日历时钟 0.1.0版"));
  EXPECT_FALSE(maker.empty());
  EXPECT_NE(site.Find(wxString(kMakerWebAddress)), wxNOT_FOUND);
  EXPECT_EQ(update, wxS("检查更新"));
  EXPECT_EQ(ok, wxS("确定"));
  // The logo left of the three lines, the buttons below them on the right,
  // "检查更新" then a gap then "确定".
  EXPECT_EQ(logo.GetSize(), wxSize(45, 35));
  EXPECT_TRUE(logoShown);
  EXPECT_LT(logo.GetRight(), textVersion.GetLeft());
  EXPECT_LT(textVersion.GetBottom(), textSite.GetTop());
  EXPECT_GT(buttonUpdate.GetTop(), textSite.GetBottom());
  // GetRight is the last pixel inside the button, so a difference of 56 leaves 55 free pixels:
  // from 199 to 255, pixels 200 to 254 lie between.
  EXPECT_GE(buttonOk.GetLeft() - buttonUpdate.GetRight(), 56);
  EXPECT_GT(buttonOk.GetRight(), textSite.GetLeft());
}

TEST_F(AboutTest, EscapeCloseBoxAndOkAllCloseIt) {
  StartClock();
  enum How { kOk, kEnter, kEscape, kCloseBox };
  const struct {
    const char* name;
    How how;
  } cases[] = {{"确定", kOk}, {"Enter", kEnter}, {"Escape", kEscape}, {"close box", kCloseBox}};
  const std::string opened = g_browser.Opened();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool okFocused = false;
    EXPECT_TRUE(WithAboutBox([&](KivoAboutDialog& d) {
      wxWindow* const ok = wxWindow::FindWindowByName("ID_BUTTON_OK", &d);
      // Noted before any input is sent. Enter acts on the focused control, so this also tells what
      // the Enter case is going to press.
      okFocused = wxWindow::FindFocus() == ok;
      if (c.how == kOk) ClickOn(ok);
      if (c.how == kEnter) probe.PressKey("Return");
      if (c.how == kEscape) probe.PressKey("Escape");
      if (c.how == kCloseBox) CloseBox();
    }));
    EXPECT_TRUE(okFocused) << "the box opens with the focus elsewhere than on 确定";
    EXPECT_TRUE(frame->IsShown());
  }
  // The recorder is a separate process and may write late, so an unwanted opening gets time to
  // appear before the comparison.
  Pump(300);
  EXPECT_EQ(g_browser.Opened(), opened) << "Enter opened the web site";
}

TEST_F(AboutTest, CheckForUpdatesOpensTheMakersSiteAndStaysOpen) {
  StartClock();
  bool stillOpen = false;
  EXPECT_TRUE(WithAboutBox([&](KivoAboutDialog& d) {
    ClickOn(wxWindow::FindWindowByName("ID_BUTTON_UPDATE", &d));
    PumpUntil([&] { return !g_browser.Opened().empty(); }, 10000);
    // Gives the box time to close, should the button close it, before stillOpen is taken.
    Pump(300);
    stillOpen = OpenAboutDialog() == &d;
    probe.PressKey("Escape");
  }));
  // Exact equality also rules out a second opening, which would have added another line.
  EXPECT_EQ(g_browser.Opened(), std::string(kMakerWebAddress) + "\n");
  EXPECT_TRUE(stillOpen);
}
