#include "platform/system_processes.h"
#include "platform/win/processes_win.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

std::unique_ptr<Processes> MakeSystemProcesses(const std::string&) {
  // No window owns the command line's launches.
  return std::make_unique<Win32Processes>(nullptr);
}

std::string AbsolutePath(const std::string& path) {
  char buffer[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : path;
}

std::string SystemProgramFile(const std::string& program, const std::string&) { return program; }

}  // namespace tarvex
