#pragma once
// Looks at the virtual display from outside the program under test, as a
// user would: windows by title, their geometry and properties, the pixels
// on screen, synthetic clicks and keys.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace kivo::test {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class X11Probe {
 public:
  X11Probe();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  // Top-level client windows whose title (_NET_WM_NAME or WM_NAME) matches;
  // only mapped ones unless includeUnmapped.
  std::vector<unsigned long> FindWindows(const std::string& title, bool includeUnmapped = false);
  // Every mapped client window of the process with this PID.
  std::vector<unsigned long> WindowsOfPid(int pid);
  bool IsMapped(unsigned long window);
  Rect Geometry(unsigned long window);  // on the root window
  // WM_CLASS's two names: the class, and the instance (res_name).
  std::string WmClass(unsigned long window);
  std::string WmInstance(unsigned long window);
  std::string Title(unsigned long window);
  std::vector<std::string> NetWmState(unsigned long window);
  std::vector<std::string> Atoms(unsigned long window, const char* property);
  // A property of 32-bit numbers (CARDINAL, _MOTIF_WM_HINTS, ...); empty when unset.
  std::vector<long> Cardinals(unsigned long window, const char* property);
  // Rectangles of the window's input shape (clicks pass where it has none).
  int InputShapeRectangles(unsigned long window);
  // The top-level window holding this client window: the window manager's
  // frame, or the window itself when it has none.
  unsigned long Toplevel(unsigned long window);

  // Screen pixels as 0xRRGGBB.
  std::vector<uint32_t> Grab(const Rect& r);
  uint32_t PixelAt(int x, int y);
  // Paints the desktop in one colour (also for a compositing manager).
  void SetDesktopColour(uint32_t rgb);

  void MoveMouse(int x, int y);
  void Click(int x, int y, int button = 1);
  void PressKey(const char* keysym);
  // Saves the whole screen as a PNG (for people looking at failures).
  void SaveScreen(const std::string& path);
  void SaveScreen(const std::string& path, const Rect& area);

  // The wall-clock times (seconds since the epoch) at which the X server saw
  // the window redrawn, over the next milliseconds.
  std::vector<double> RedrawTimes(unsigned long window, int milliseconds);

  Display* display() const { return m_display; }

 private:
  Display* m_display = nullptr;
};

}  // namespace kivo::test
