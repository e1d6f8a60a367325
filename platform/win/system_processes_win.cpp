#include "platform/system_processes.h"
#include "platform/win/processes_win.h"

namespace tarvex {

std::unique_ptr<Processes> MakeSystemProcesses(const std::string&) {
  // No window owns the command line's launches.
  return std::make_unique<Win32Processes>(nullptr);
}

std::string SystemProgramFile(const std::string& program, const std::string&) { return program; }

}  // namespace tarvex
