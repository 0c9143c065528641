#pragma once
// The program's icon on panels that show StatusNotifierItem icons: an item
// (org.kde.StatusNotifierItem) with its menu (com.canonical.dbusmenu) served
// on the session bus, registered with the panel's watcher
// (org.kde.StatusNotifierWatcher) whenever one is on the bus. A watcher that
// comes later picks the item up; one that leaves is reported.
//
// Everything runs on the thread that calls Start (the GUI thread, whose main
// loop serves the bus); the callbacks too, after the bus call was answered.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxImage;

namespace kivo::platform {

// One picture of the icon: ARGB32 pixels in network byte order, row by row.
struct StatusPixmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> argb;
};

StatusPixmap PixmapFromImage(const wxImage& image);

// One entry of the menu as the panel shows it.
struct StatusMenuEntry {
  std::string label;  // with "&" marking the mnemonic
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
};

// "&" mnemonics as the menu protocol writes them: "_" marks, "__" is a "_".
std::string MenuLabelForBus(const std::string& label);

class StatusItem {
 public:
  struct Callbacks {
    // The menu as it is now; asked at every layout request and before showing.
    std::function<std::vector<StatusMenuEntry>()> menu;
    // The entry at this index (0 = first) was clicked.
    std::function<void(size_t index)> clicked;
    // The icon was activated (a primary click).
    std::function<void()> activate;
    // The panel asked the item to show its menu itself, at this point of
    // the screen.
    std::function<void(int x, int y)> contextMenu;
    // A watcher took the item (true) or is gone (false).
    std::function<void(bool shown)> shownChanged;
  };

  StatusItem();
  ~StatusItem();
  StatusItem(const StatusItem&) = delete;
  StatusItem& operator=(const StatusItem&) = delete;

  // Serves the item on the session bus and registers it whenever a watcher is
  // there. False when there is no session bus.
  bool Start(const std::string& id, const std::string& title, std::vector<StatusPixmap> icon,
             Callbacks callbacks);
  void Stop();

  // Whether a watcher has taken the item.
  bool Shown() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Whether the toolkit's display can hold an icon in an XEmbed tray, the
// older tray of X11 desktops: not on a Wayland display.
bool EmbeddedTrayPossible();

}  // namespace kivo::platform
