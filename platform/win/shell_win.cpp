#include "platform/win/shell_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <shellapi.h>
// clang-format on

namespace tarvex {

void Win32Shell::Open(const std::string& target, const std::string& argumentText, const std::string& folder,
                      ShowMode show) {
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  // Default verb; the result is not examined.
  ShellExecuteA(owner, nullptr, target.c_str(), argumentText.empty() ? nullptr : argumentText.c_str(),
                folder.empty() ? nullptr : folder.c_str(), show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL);
}

}  // namespace tarvex
