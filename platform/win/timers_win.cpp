#include "platform/win/timers_win.h"

#include "platform/system_clock.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

void Win32Timers::Start(int id, unsigned periodMs) {
  // SetTimer with an id already running replaces its period.
  SetTimer(static_cast<HWND>(hwnd_), static_cast<UINT_PTR>(id), periodMs, nullptr);
}

void Win32Timers::Stop(int id) { KillTimer(static_cast<HWND>(hwnd_), static_cast<UINT_PTR>(id)); }

std::uint64_t Win32Clock::NowMs() { return GetTickCount64(); }

void Win32Clock::SleepMs(unsigned ms) { Sleep(ms); }

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}

}  // namespace tarvex
