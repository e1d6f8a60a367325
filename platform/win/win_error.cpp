#include "platform/win/win_error.h"

#include <iterator>

namespace tarvex {

std::string Win32ErrorText(DWORD code) {
  // In UTF-8, as every text of the program: a system's text with accents
  // must not reach the log or a message in the ANSI code page.
  wchar_t wide[512] = {};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      wide, static_cast<DWORD>(std::size(wide)), nullptr);
  std::string text;
  if (length > 0) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), n, nullptr, nullptr);
  }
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
  return MakeError(IsMissingFileCode(code) ? ErrorKind::NotFound : kind,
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
