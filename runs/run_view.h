// What a run on the game needs from the main window: the status line,
// enabling or disabling the whole window, and how far the run is.
#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

class RunView {
 public:
  virtual ~RunView() = default;
  virtual void SetStatus(const std::string& text) = 0;
  // A disabled main window takes no input but still repaints; the banner
  // strips go on.
  virtual void SetWindowEnabled(bool enabled) = 0;

  // How far the run is, beside its status: `done` of `total` steps, `done`
  // never going back within a run. The window shows it on its taskbar
  // button; a view without one (the command line's) ignores it.
  virtual void SetProgress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
  // The run stopped: shown from the closing until ClearProgress.
  virtual void ShowProgressFailed() {}
  // The run has ended: no progress shown.
  virtual void ClearProgress() {}
};

}  // namespace tarvex
