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

}  // namespace tarvex
