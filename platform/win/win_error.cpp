#include "platform/win/win_error.h"

#include <iterator>

#include "platform/win/wide_text.h"

namespace tarvex {

std::string Win32ErrorText(DWORD code) {
  // Wide, so that a system text in another alphabet reaches the UTF-8
  // messages whole.
  wchar_t buffer[512] = {};
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                           static_cast<DWORD>(std::size(buffer)), nullptr);
  std::string text = Utf8FromWide(std::wstring_view(buffer, n));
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

}  // namespace tarvex
