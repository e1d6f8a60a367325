// The taskbar port on the main window's button (ITaskbarList3).
#pragma once

#include <cstdint>

#include "platform/taskbar.h"

struct ITaskbarList3;

namespace tarvex {

// The interface can be had only once the shell has made the window's
// button: the shell says so with the registered message
// ButtonCreatedMessage(), again after Explorer restarts, and the window
// procedure hands it to OnButtonCreated. Until then, and wherever COM or
// the interface is missing, the calls only remember what the button is to
// show; nothing is reported.
class Win32Taskbar final : public Taskbar {
 public:
  // `hwnd`: the main window, made already.
  explicit Win32Taskbar(void* hwnd);
  ~Win32Taskbar() override;
  Win32Taskbar(const Win32Taskbar&) = delete;
  Win32Taskbar& operator=(const Win32Taskbar&) = delete;

  // "TaskbarButtonCreated", registered; 0 where it cannot be.
  static unsigned ButtonCreatedMessage();
  // The button is there (again): the interface taken afresh and the
  // remembered progress shown.
  void OnButtonCreated();
  // Whether the interface was had: the button shows what it is told.
  bool Showing() const { return list_ != nullptr; }

  void SetProgress(std::uint64_t done, std::uint64_t total) override;
  void ShowError() override;
  void Clear() override;

 private:
  enum class State { None, Normal, Error };
  void Release();
  void Show();

  void* hwnd_;
  bool comStarted_ = false;
  ITaskbarList3* list_ = nullptr;
  State state_ = State::None;
  std::uint64_t done_ = 0, total_ = 0;
};

}  // namespace tarvex
