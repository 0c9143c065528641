#pragma once
// TrayCommands: what the tray icon asks of the clock. The clock's menu
// implements it; the icon is given it at construction.

#include "platform/status_item.h"

#include <cstddef>
#include <functional>
#include <vector>

class TrayCommands {
 public:
  virtual ~TrayCommands() = default;

  // The program menu's entries, with the check marks of the settings now.
  virtual std::vector<kivo::platform::StatusMenuEntry> MenuEntries() = 0;
  // Runs entry index of the program menu from the event loop, after the
  // present event (a command may open a modal dialog); an entry that is not
  // there or not enabled does nothing.
  virtual void RunEntry(size_t index) = 0;
  // Sets the check marks and pops the program menu up at the mouse position.
  virtual void PopUpMenu() = 0;
  // The same at this point of the screen (where a panel asked for it).
  virtual void PopUpMenuAt(int x, int y) = 0;
  // Raises the clock when it is shown (a hidden clock stays hidden).
  virtual void BringForward() = 0;
  // A primary click on the icon: shows a hidden clock (as its menu command
  // does, kept in the settings) or raises a shown one.
  virtual void Activate() = 0;
  // Runs fn from the event loop, after the present event.
  virtual void Post(std::function<void()> fn) = 0;
  // Without any tray, a hidden or click-through clock would keep the user
  // from its menu: the clock is shown and takes clicks again (through the
  // menu commands themselves).
  virtual void BringMenuBack() = 0;
};
