#include "platform/win/win_error.h"

namespace tarvex {

std::string Win32ErrorText(DWORD code) {
  char buffer[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                           buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  // The system's text ends in a full stop and a line break: both go, so
  // that a message can end the sentence itself.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

bool IsMissingFileCode(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

Error LastWin32Error(ErrorKind kind, const std::string& what, const std::string& path) {
  const DWORD code = GetLastError();
  const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
  return MakeError(IsMissingFileCode(code) ? ErrorKind::NotFound : held ? ErrorKind::InUse : kind,
                   what + " " + path + ": " + Win32ErrorText(code));
}

std::wstring WideFromAnsi(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace tarvex
