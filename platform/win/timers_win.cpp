/*
 * Runs the window's timers and the program's clock on plain Win32 calls.
 */
#include "platform/win/timers_win.h"

#include "platform/system_clock.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

void Win32Timers::Start(int id, unsigned periodMs) {
  // SetTimer with an id already running replaces its period.
  SetTimer(static_cast<HWND>(hwnd_), static_cast<UINT_PTR>(id), periodMs, nullptr);
}

void Win32Timers::Stop(int id) { KillTimer(static_cast<HWND>(hwnd_), static_cast<UINT_PTR>(id)); }

// Counts from system start in 64 bits: setting the system time does not move it, and it does not
// wrap after 49.7 days as the 32-bit count does.
std::uint64_t Win32Clock::NowMs() { return GetTickCount64(); }

std::int64_t Win32Clock::UtcSeconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // 100-nanosecond steps since 1601-01-01, 11644473600 seconds before 1970.
  const std::uint64_t steps = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // The division drops the part-second; 116444736000000000 steps give 0, the start of 1970.
  return static_cast<std::int64_t>(steps / 10000000) - 11644473600LL;
}

void Win32Clock::SleepMs(unsigned ms) { Sleep(ms); }

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}

}  // namespace tarvex
