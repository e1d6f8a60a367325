// Texts cross the Win32 boundary as UTF-16: paths and messages are UTF-8
// inside the program, and the wide calls take and give them whole, whatever
// the system's ANSI code page can spell.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// UTF-8 as UTF-16 for a wide call; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// A path for the wide file calls: as WideFromUtf8 gives it while it is
// short enough for every call (under 248 characters, what CreateDirectoryW
// takes); a longer one made whole and given the "\\?\" form ("\\?\UNC\"
// for a share), which the calls take up to 32767 characters long, so that a
// game installed as deep as Windows lets works.
std::wstring FileCallPath(std::string_view path);

// What a wide call gave, as UTF-8.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tarvex
