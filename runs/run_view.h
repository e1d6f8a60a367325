// What a run on the game needs from the main window: the status line and
// enabling or disabling the whole window.
#pragma once

#include <string>

namespace tarvex {

class RunView {
 public:
  virtual ~RunView() = default;
  virtual void SetStatus(const std::string& text) = 0;
  // A disabled main window takes no input but still repaints; the banner
  // strips go on.
  virtual void SetWindowEnabled(bool enabled) = 0;
};

}  // namespace tarvex
