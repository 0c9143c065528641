// Start-up figures of the real programs on the display of the run: from
// starting the process to its first picture on the window. Prints the median
// and the spread of several starts.
//   kivo_startup_bench [starts]

#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long PidOf(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  long pid = -1;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    if (n == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// Alpha of the window's own pixel (before any compositing).
int AlphaAt(Display* d, Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const int alpha = static_cast<int>((XGetPixel(image, 0, 0) >> 24) & 0xFF);
  XDestroyImage(image);
  return alpha;
}

// A home and runtime folder of their own for a clock and its pop-ups: a
// clock already running elsewhere would turn the timed start into the
// second start's message.
struct PrivateHome {
  PrivateHome() {
    std::filesystem::create_directory(dir / "run");
    std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
  }
  kivo::test::TempDir dir;
};

// Milliseconds from starting the program to the first window of it that is
// mapped and shows an opaque pixel at its centre; negative on time-out.
double TimeToFirstPicture(Display* d, const std::string& program, const std::vector<std::string>& args,
                          const std::string& cwd, const PrivateHome& home,
                          std::unique_ptr<kivo::test::ChildProcess>& child) {
  // Sound goes to a file: a virtual display has no sound card, and a
  // missing card would make the pop-up's start look cheaper than it is.
  const std::vector<std::pair<std::string, std::string>> env = {{"SDL_AUDIODRIVER", "disk"},
                                                                {"SDL_DISKAUDIOFILE", cwd + "/sound.raw"},
                                                                {"HOME", home.dir.path()},
                                                                {"XDG_RUNTIME_DIR", home.dir / "run"}};
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, True);  // forget earlier windows' events
  const Clock::time_point start = Clock::now();
  child = std::make_unique<kivo::test::ChildProcess>(program, args, cwd, env);
  Window shown = 0;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    while (!shown && XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && PidOf(d, e.xmap.window) == child->pid()) shown = e.xmap.window;
    }
    if (shown) {
      XWindowAttributes a;
      XGetWindowAttributes(d, shown, &a);
      if (AlphaAt(d, shown, a.width / 2, a.height / 2) > 0)
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return -1;
}

void Report(const char* what, std::vector<double> ms, double goal) {
  if (ms.empty() || std::any_of(ms.begin(), ms.end(), [](double v) { return v < 0; })) {
    std::printf("%-34s no picture within 10 s\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s median %6.1f ms  (min %.1f, max %.1f, %zu starts; goal %.0f ms)\n", what,
              ms[ms.size() / 2], ms.front(), ms.back(), ms.size(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  kivo::test::TempDir work;
  kivo::test::PrepareWorkingFolder(work.path());
  const std::string clockProgram = kivo::test::ProgramPath("KivoClock");

  // One start first so that the figures are of warm starts, as when a
  // user logs in again: libraries and fonts in the page cache.
  std::vector<double> clockMs;
  for (int i = 0; i <= starts; ++i) {
    std::unique_ptr<kivo::test::ChildProcess> clock;
    const PrivateHome home;
    const double ms = TimeToFirstPicture(d, clockProgram, {}, work.path(), home, clock);
    if (i > 0) clockMs.push_back(ms);
    clock->Kill(SIGTERM);
    clock->Wait(5000);
  }
  Report("KivoClock start to first picture:", clockMs, 250);

  // The pop-up runs only beside a running clock, of its own home.
  std::unique_ptr<kivo::test::ChildProcess> clock;
  const PrivateHome home;
  TimeToFirstPicture(d, clockProgram, {}, work.path(), home, clock);
  std::vector<double> tipMs;
  for (int i = 0; i <= starts; ++i) {
    std::unique_ptr<kivo::test::ChildProcess> tip;
    const double ms =
        TimeToFirstPicture(d, kivo::test::ProgramPath("KivoTip"), {"Default"}, work.path(), home, tip);
    if (i > 0) tipMs.push_back(ms);
    tip->Kill(SIGTERM);
    tip->Wait(5000);
  }
  Report("KivoTip start to shown pop-up:", tipMs, 300);
  clock->Kill(SIGTERM);
  clock->Wait(5000);
  XCloseDisplay(d);
  return 0;
}
