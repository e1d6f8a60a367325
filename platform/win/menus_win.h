// Pop-up menus of the main window (TrackPopupMenuEx).
#pragma once

#include <functional>

#include "platform/menus.h"

namespace tarvex {

class Win32PopupMenus final : public PopupMenus {
 public:
  // `owner` gives the window whose client area the points are in.
  explicit Win32PopupMenus(std::function<void*()> owner) : owner_(std::move(owner)) {}
  int Show(const std::vector<MenuItem>& items, WindowPoint at) override;

 private:
  std::function<void*()> owner_;
};

}  // namespace tarvex
