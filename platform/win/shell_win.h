// Opening programs, documents, folders and web addresses with ShellExecuteA.
#pragma once

#include <functional>

#include "platform/shell.h"

namespace tarvex {

class Win32Shell final : public Shell {
 public:
  // `owner` gives the window that owns the launches (may return null).
  explicit Win32Shell(std::function<void*()> owner) : owner_(std::move(owner)) {}
  void Open(const std::string& target, const std::string& argumentText, const std::string& folder,
            ShowMode show) override;

 private:
  std::function<void*()> owner_;
};

}  // namespace tarvex
