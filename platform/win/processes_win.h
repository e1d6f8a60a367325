// Tool starts, the process list and short paths over the Win32 calls.
#pragma once

#include <functional>
#include <string>

#include "platform/processes.h"

namespace tarvex {

// Renders a tool command into the exact argument text the tool receives,
// asking for short paths through the given function.
using ArgumentRenderer =
    std::function<std::string(const ToolCommand& command, const std::function<std::string(const std::string&)>& shortPath)>;

class Win32Processes final : public Processes {
 public:
  // `owner` gives the window that owns the launches (may return null).
  Win32Processes(ArgumentRenderer render, std::function<void*()> owner);
  void Start(const ToolCommand& command) override;
  std::vector<ProcessInfo> Snapshot() override;
  std::string ShortPath(const std::string& path) override;

 private:
  ArgumentRenderer render_;
  std::function<void*()> owner_;
};

// ShortPath without an object, for callers that only need the path.
std::string Win32ShortPath(const std::string& path);

}  // namespace tarvex
