#include "app/win/window_faults_win.h"

#include <utility>

namespace tarvex {

namespace {
// Window procedures run on the window thread only.
std::exception_ptr keptFault;
}  // namespace

void KeepWindowFault(std::exception_ptr fault) {
  if (keptFault) return;  // the first fault is the one to show
  keptFault = std::move(fault);
  PostQuitMessage(1);
}

void RethrowWindowFault() {
  if (!keptFault) return;
  std::exception_ptr fault = std::exchange(keptFault, nullptr);
  std::rethrow_exception(fault);
}

}  // namespace tarvex
