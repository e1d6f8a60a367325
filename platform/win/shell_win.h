// Opening programs, documents, folders and web addresses with the shell.
//
// Tarvex runs with administrator rights, and whatever it started itself
// would run with them too: a browser, Notepad or the file browser as
// administrator. So it asks the desktop's own shell (the file browser that
// draws the desktop, which runs as the desktop's ordinary user) to open
// them: the shell window of the desktop, its folder view and that view's
// IShellDispatch2::ShellExecute. Where that route is not there (no desktop
// shell, as on a server core), ShellExecuteW opens them itself only while
// Tarvex runs without administrator rights; with them, a message box says
// that the target was not opened and why, and nothing starts.
#pragma once

#include <functional>

#include "platform/shell.h"

namespace tarvex {

class Win32Shell final : public Shell {
 public:
  enum class Route { DesktopShell, OwnShellExecute, Refused };

  // `owner` gives the window that owns the launches (may return null).
  // Without `throughDesktop` every launch takes ShellExecuteW (for tests of
  // that route).
  explicit Win32Shell(std::function<void*()> owner, bool throughDesktop = true)
      : owner_(std::move(owner)), throughDesktop_(throughDesktop) {}
  void Open(const std::string& target, const std::string& argumentText, const std::string& folder,
            ShowMode show) override;

  // The route the last launch took.
  Route lastRoute() const { return lastRoute_; }

 private:
  std::function<void*()> owner_;
  bool throughDesktop_;
  Route lastRoute_ = Route::OwnShellExecute;
};

}  // namespace tarvex
