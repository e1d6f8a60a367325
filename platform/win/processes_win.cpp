#include "platform/win/processes_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <shellapi.h>
#include <tlhelp32.h>
// clang-format on

#include "platform/win/wide_text.h"

namespace tarvex {

std::string Win32ShortPath(const std::string& path) {
  return Utf8FromWide(ShortPathFromCall(WideFromUtf8(path), [](const wchar_t* p, wchar_t* buffer, std::uint32_t size) {
    return static_cast<std::uint32_t>(GetShortPathNameW(p, buffer, size));
  }));
}

void Win32Processes::Start(const ToolCommand& command) {
  const std::wstring program = WideFromUtf8(command.program);
  const std::wstring arguments = WideFromUtf8(ArgumentText(command, Win32ShortPath));
  const std::wstring folder = WideFromUtf8(command.folder);
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  ShellExecuteW(owner, nullptr, program.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                folder.empty() ? nullptr : folder.c_str(), command.show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL);
}

std::vector<ProcessInfo> Win32Processes::Snapshot() {
  std::vector<ProcessInfo> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  // The first record comes from Process32First; the list then goes on with
  // Process32Next until it reports no more.
  for (BOOL more = Process32FirstW(snap, &entry); more; more = Process32NextW(snap, &entry))
    out.push_back({Utf8FromWide(entry.szExeFile), entry.th32ProcessID});
  CloseHandle(snap);
  return out;
}

std::string Win32Processes::ShortPath(const std::string& path) { return Win32ShortPath(path); }

}  // namespace tarvex
