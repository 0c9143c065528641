#pragma once
// Finding the clock's XEmbed tray icon and popup menus on the test display.

#include "tests/support/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace kivo::test {

inline std::vector<Window> AllWindows(Display* d) {
  std::vector<Window> out, todo{DefaultRootWindow(d)};
  while (!todo.empty()) {
    const Window w = todo.back();
    todo.pop_back();
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) continue;
    for (unsigned i = 0; i < n; ++i) {
      out.push_back(children[i]);
      // Queued as well as reported, so windows at any depth are found; the root itself is not in
      // the result.
      todo.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  return out;
}

inline long Cardinal(Display* d, Window w, const char* property) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  // Stays -1 when the window lacks the property, which TrayIconOf takes as not embedded.
  long value = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 1, False, AnyPropertyType, &type, &format,
                         &n, &after, &data) == Success &&
      data) {
    // Xlib hands out 32-bit items as longs even where a long has 64 bits.
    if (n > 0) value = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return value;
}

// The tray icon of the process with this id: an embedded (XEmbed) window.
inline unsigned long TrayIconOf(X11Probe& probe, int pid) {
  for (Window w : AllWindows(probe.display()))
    if (probe.IsMapped(w) && Cardinal(probe.display(), w, "_XEMBED_INFO") != -1 &&
        Cardinal(probe.display(), w, "_NET_WM_PID") == pid)
      return w;
  return 0;
}

// The popup menu on screen, or 0.
inline unsigned long PopupMenuWindow(X11Probe& probe) {
  for (Window w : AllWindows(probe.display())) {
    if (!probe.IsMapped(w)) continue;
    for (const auto& type : probe.Atoms(w, "_NET_WM_WINDOW_TYPE"))
      if (type == "_NET_WM_WINDOW_TYPE_POPUP_MENU") return w;
  }
  return 0;
}

inline bool PopupMenuShown(X11Probe& probe) {
  return PopupMenuWindow(probe) != 0;
}

// A user at the keyboard: once a popup menu is on screen, notes where it is
// and types the key (a mnemonic or Escape). Works from its own thread and
// display connection, since the menu holds the test's thread in its own
// event loop.
class MenuKeyboard {
 public:
  explicit MenuKeyboard(const char* keysym, std::chrono::seconds wait = std::chrono::seconds(15)) {
    m_thread = std::thread([this, keysym, wait] {
      X11Probe probe;
      const auto end = std::chrono::steady_clock::now() + wait;
      while (std::chrono::steady_clock::now() < end && !PopupMenuShown(probe))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!PopupMenuShown(probe)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu takes the keyboard
      m_place = probe.Geometry(PopupMenuWindow(probe));
      m_sawMenu = true;
      probe.PressKey(keysym);
    });
  }
  ~MenuKeyboard() { Finish(); }
  MenuKeyboard(const MenuKeyboard&) = delete;
  MenuKeyboard& operator=(const MenuKeyboard&) = delete;
  // Whether a menu appeared (waits for the typist to be done).
  bool Finish() {
    if (m_thread.joinable()) m_thread.join();
    return m_sawMenu;
  }
  // Where the menu was on the screen (after Finish).
  Rect Place() const { return m_place; }

 private:
  std::thread m_thread;
  std::atomic<bool> m_sawMenu{false};
  Rect m_place{};
};

// Whether the window manager stacks a above b (both managed windows).
inline bool StackedAbove(X11Probe& probe, unsigned long a, unsigned long b) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  int ia = -1, ib = -1;
  Display* d = probe.display();
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False), 0, 1024,
                         False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
      data) {
    const auto* list = reinterpret_cast<unsigned long*>(data);  // bottom to top
    for (unsigned long i = 0; i < n; ++i) {
      if (list[i] == a) ia = static_cast<int>(i);
      if (list[i] == b) ib = static_cast<int>(i);
    }
    XFree(data);
  }
  // With the list {5, 9, 7}, a = 7 and b = 5 give 2 > 0, so true. A window missing from the list
  // keeps -1 and makes the answer false.
  return ia >= 0 && ib >= 0 && ia > ib;
}

// Another program's window (a connection of its own) put over this spot.
class CoverWindow {
 public:
  CoverWindow(int x, int y) : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 400, 300, 0, 0, 0xFFFFFF);
    XStoreName(m_display, m_window, "cover");
    XMapRaised(m_display, m_window);
    // No event loop serves this connection, so without the flush the requests could stay in Xlib's
    // buffer.
    XFlush(m_display);
  }
  ~CoverWindow() {
    // Closing the connection also destroys the window.
    if (m_display) XCloseDisplay(m_display);
  }
  CoverWindow(const CoverWindow&) = delete;
  CoverWindow& operator=(const CoverWindow&) = delete;
  unsigned long window() const { return m_window; }

 private:
  Display* m_display;
  Window m_window = 0;
};

}  // namespace kivo::test
