// Timers on the window thread (SetTimer) and the tick clock.
#pragma once

#include "platform/timers.h"

namespace tarvex {

// Ticks arrive as WM_TIMER with the timer id at the window `hwnd`; the
// window procedure hands them to the owner of the id.
class Win32Timers final : public Timers {
 public:
  explicit Win32Timers(void* hwnd) : hwnd_(hwnd) {}
  void Start(int id, unsigned periodMs) override;
  void Stop(int id) override;

 private:
  void* hwnd_;
};

class Win32Clock final : public Clock {
 public:
  std::uint64_t NowMs() override;
  std::int64_t UtcSeconds() override;
  void SleepMs(unsigned ms) override;
};

}  // namespace tarvex
