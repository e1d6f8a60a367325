#include "platform/win/processes_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

namespace tarvex {

std::string Win32ShortPath(const std::string& path) {
  return ShortPathFromCall(path, [](const char* p, char* buffer, std::uint32_t size) {
    return static_cast<std::uint32_t>(GetShortPathNameA(p, buffer, size));
  });
}

void Win32Processes::Start(const ToolCommand& command) {
  std::string arguments = ArgumentText(command, Win32ShortPath);
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  ShellExecuteA(owner, nullptr, command.program.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                command.folder.empty() ? nullptr : command.folder.c_str(),
                command.show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL);
}

std::vector<ProcessInfo> Win32Processes::Snapshot() {
  std::vector<ProcessInfo> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  // The first record comes from Process32First; the list then goes on with
  // Process32Next until it reports no more.
  for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry))
    out.push_back({entry.szExeFile, entry.th32ProcessID});
  CloseHandle(snap);
  return out;
}

std::string Win32Processes::ShortPath(const std::string& path) { return Win32ShortPath(path); }

unsigned Win32Processes::Cores() {
  // Every processor group's, where a machine has more than 64.
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? static_cast<unsigned>(count) : 1u;
}

}  // namespace tarvex
