#include "platform/win/instance_win.h"

#include "platform/win/windows_lean.h"

namespace tarvex {

Win32InstanceGuard::~Win32InstanceGuard() {
  if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool Win32InstanceGuard::AnotherIsRunning() {
  if (!asked_) {
    asked_ = true;
    // The mutex exists while any instance holds a handle to it; the handle is
    // kept until this guard goes (with the process).
    HANDLE h = CreateMutexA(nullptr, FALSE, name_.c_str());
    another_ = h != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    mutex_ = h;
  }
  return another_;
}

namespace {

struct WindowSearch {
  const std::string* windowClass;
  const std::string* windowTitle;
  HWND found = nullptr;
};

BOOL CALLBACK FindOtherWindow(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<WindowSearch*>(lp);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  // This instance has made its own main window by now: skip it.
  if (process == GetCurrentProcessId()) return TRUE;
  char cls[256] = {}, title[256] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  GetWindowTextA(hwnd, title, sizeof title);
  if (*search->windowClass != cls || *search->windowTitle != title) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

void Win32InstanceGuard::BringOtherToFront() {
  if (windowClass_.empty()) return;
  WindowSearch search{&windowClass_, &windowTitle_};
  EnumWindows(FindOtherWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}

}  // namespace tarvex
