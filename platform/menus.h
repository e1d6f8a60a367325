// Small pop-up menus: a few items shown at a point of the main window, the
// user picks one or closes the menu.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

struct MenuItem {
  std::string text;
  bool enabled = true;  // a disabled item is shown greyed and cannot be picked
  bool operator==(const MenuItem&) const = default;
};

// A point in pixels from the main window's client area's top-left corner.
struct WindowPoint {
  int x = 0, y = 0;
  bool operator==(const WindowPoint&) const = default;
};

class PopupMenus {
 public:
  virtual ~PopupMenus() = default;
  // Shows the menu with its top-left corner at `at` (the system moves it
  // to stay on the screen) and waits for the user: the index of the picked
  // item, or -1 when the menu was closed without a pick.
  virtual int Show(const std::vector<MenuItem>& items, WindowPoint at) = 0;
};

}  // namespace tarvex
