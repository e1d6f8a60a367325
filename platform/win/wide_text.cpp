/*
 * Converts between UTF-8 and UTF-16 and readies long paths for wide file calls. Each conversion
 * calls the system twice, first to measure and then to fill a string of that size.
 */
#include "platform/win/wide_text.h"

#include <climits>

#include "platform/win/windows_lean.h"

namespace tarvex {

std::wstring WideFromUtf8(std::string_view text) {
  // The system call takes its length as an int, so longer text gives an empty result, as a failed
  // conversion does.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), n);
  return out;
}

std::wstring FileCallPath(std::string_view path) {
  constexpr std::size_t kShortEnough = 248;
  std::wstring wide = WideFromUtf8(path);
  if (wide.size() < kShortEnough || wide.starts_with(L"\\\\?\\")) return wide;
  // The "\\?\" form is taken as written: no "/", ".", ".." or relative
  // part, so the path is made whole first.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  // The measured n counts the closing null but got does not, so got >= n means the path no longer
  // fitted, as when the current folder changed in between.
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  if (full.starts_with(L"\\\\?\\")) return full;
  // \\server\share becomes \\?\UNC\server\share.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace tarvex
