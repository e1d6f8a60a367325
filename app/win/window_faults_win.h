// Faults (exceptions) raised by the program's code while one of its window
// procedures runs. They must not travel through the system's frames that
// lie between the message loop and the procedure, so every window
// procedure of the program hands them here: the first is kept, the message
// loop (and any message box's loop) is told to end, and WinMain rethrows it
// to its top-level handler, which shows it.
#pragma once

#include <exception>

#include "platform/win/windows_lean.h"

namespace tarvex {

void KeepWindowFault(std::exception_ptr fault);

// Rethrows the kept fault, if there is one.
void RethrowWindowFault();

// Runs `handle`, the body of a window procedure; a fault is kept and the
// message counts as handled.
template <class F>
LRESULT CatchWindowFault(F&& handle) noexcept {
  try {
    return handle();
  } catch (...) {
    KeepWindowFault(std::current_exception());
    return 0;
  }
}

}  // namespace tarvex
