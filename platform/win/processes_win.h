// Tool starts, the process list and short paths over the Win32 calls.
#pragma once

#include <functional>
#include <string>

#include "platform/processes.h"

namespace tarvex {

class Win32Processes final : public Processes {
 public:
  // `owner` gives the window that owns the launches (may return null).
  explicit Win32Processes(std::function<void*()> owner) : owner_(std::move(owner)) {}
  void Start(const ToolCommand& command) override;
  std::vector<ProcessInfo> Snapshot() override;
  std::string ShortPath(const std::string& path) override;
  ImageMatch RunsProgram(std::uint32_t id, const std::string& programPath) override;
  unsigned Cores() override;

 private:
  std::function<void*()> owner_;
};

// GetShortPathNameW whatever the short path's length, as UTF-8; empty on
// failure.
std::string Win32ShortPath(const std::string& path);

}  // namespace tarvex
