#include "platform/system_processes.h"

#include "platform/win/processes_win.h"
#include "platform/win/wide_text.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

std::unique_ptr<Processes> MakeSystemProcesses(const std::string&) {
  // No window owns the command line's launches.
  return std::make_unique<Win32Processes>(nullptr);
}

std::string AbsolutePath(const std::string& path) {
  // Wide: the current folder may be named outside the system's code page.
  const std::wstring wide = WideFromUtf8(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return Utf8FromWide(full);
}

std::string NativePathText(std::string text) { return text; }

std::string SystemProgramFile(const std::string& program, const std::string&) { return program; }

}  // namespace tarvex
