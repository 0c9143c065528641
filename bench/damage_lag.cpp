// How late a window shows each new second behind the true second: watches
// the window's damage (every redraw the X server sees) and takes the wall
// clock at each one. The first redraw in a second shows that second, so its
// time past the whole second is how far the shown second lags the true one.
// A program whose redraws keep a period of a second but are not tied to the
// wall clock (conky) shows the phase it started with, anywhere in 0-999 ms.
// Prints the median and the largest lag in milliseconds, over the first
// redraw of each second, and the number of seconds seen (KIVO_LAG_TRACE=1
// lists every lag on stderr).
//   kivo_damage_lag <pid or window name> <seconds to watch>
// The window is the largest mapped top-level window whose _NET_WM_PID is pid
// (or whose name starts with the name: conky sets no pid).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

long PidOf(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                         &n, &after, &data) == Success &&
      data) {
    if (n == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

bool Matches(Display* d, Window w, const std::string& who) {
  char* end = nullptr;
  const long pid = std::strtol(who.c_str(), &end, 10);
  if (end && *end == '\0') return PidOf(d, w) == pid;
  char* name = nullptr;
  const bool match = XFetchName(d, w, &name) && name && std::strncmp(name, who.c_str(), who.size()) == 0;
  if (name) XFree(name);
  return match;
}

Window FindWindow(Display* d, const std::string& who) {
  Window root, parent, *children = nullptr, best = 0;
  unsigned int n = 0;
  long bestArea = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!Matches(d, children[i], who) || !XGetWindowAttributes(d, children[i], &a) ||
        a.map_state != IsViewable)
      continue;
    const long area = static_cast<long>(a.width) * a.height;
    if (area > bestArea) {
      bestArea = area;
      best = children[i];
    }
  }
  if (children) XFree(children);
  return best;
}

double WallNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <pid or window name> <seconds>\n", argv[0]);
    return 2;
  }
  const std::string who = argv[1];
  const int seconds = std::atoi(argv[2]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(d, &eventBase, &errorBase)) return 1;
  const Window w = FindWindow(d, who);
  if (!w) {
    std::fprintf(stderr, "no window of %s\n", who.c_str());
    return 1;
  }
  const Damage damage = XDamageCreate(d, w, XDamageReportNonEmpty);
  std::vector<double> lags;
  long lastSecond = -1;
  // The first report is the window's whole area, at the moment the damage
  // object was made: no redraw.
  bool first = true;
  const double end = WallNow() + seconds;
  for (double now = WallNow(); now < end; now = WallNow()) {
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    if (!XPending(d) && poll(&p, 1, static_cast<int>((end - now) * 1000) + 1) <= 0) continue;
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != eventBase + XDamageNotify) continue;
      const double at = WallNow();
      // The area is taken back so that the next redraw reports again.
      XDamageSubtract(d, damage, None, None);
      if (std::exchange(first, false)) continue;
      const long second = static_cast<long>(at);
      if (second == lastSecond) continue;  // a further redraw of the same second
      lastSecond = second;
      lags.push_back((at - second) * 1000);
      if (std::getenv("KIVO_LAG_TRACE")) std::fprintf(stderr, "%.1f\n", lags.back());
    }
  }
  XDamageDestroy(d, damage);
  XCloseDisplay(d);
  if (lags.empty()) {
    std::printf("no redraws\n");
    return 1;
  }
  std::sort(lags.begin(), lags.end());
  std::printf("%.1f %.1f %zu\n", lags[lags.size() / 2], lags.back(), lags.size());
  return 0;
}
