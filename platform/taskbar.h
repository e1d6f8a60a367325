// The program's button on the taskbar: how far a long run is, shown on the
// button itself, so that a player who looks at another window still sees
// it move.
//
// The Win32 half (platform/win/taskbar_win.h) draws on the main window's
// button; where the shell has no such progress (no taskbar button yet, an
// old shell, Wine) it does nothing and says nothing. NoTaskbar is the half
// for a front door without a window.
#pragma once

#include <cstdint>

namespace tarvex {

class Taskbar {
 public:
  virtual ~Taskbar() = default;
  // `done` of `total` steps; `done` past `total` shows as full, a `total`
  // of 0 as empty.
  virtual void SetProgress(std::uint64_t done, std::uint64_t total) = 0;
  // The run stopped: the button shows the error state, full, until the
  // next SetProgress or Clear.
  virtual void ShowError() = 0;
  // No progress on the button: as before the run.
  virtual void Clear() = 0;
};

class NoTaskbar final : public Taskbar {
 public:
  void SetProgress(std::uint64_t, std::uint64_t) override {}
  void ShowError() override {}
  void Clear() override {}
};

}  // namespace tarvex
