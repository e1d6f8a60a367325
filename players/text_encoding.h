// Text as database editors export it, and the 8-bit text the player list is
// written in.
//
// An export is UTF-16 little-endian with a byte-order mark (what the editors
// call "Unicode"), UTF-8 with a byte-order mark, or 8-bit text without one,
// read as Windows-1252 (the Western ANSI code page the game's names fit).
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"

namespace tarvex {

enum class TextEncoding { Windows1252, Utf8, Utf16LE };

struct DecodedText {
  std::u32string text;  // without the byte-order mark
  TextEncoding encoding = TextEncoding::Windows1252;
};

// The characters of an exported file. Byte sequences that encode no
// character (a lone surrogate, broken UTF-8, the five bytes Windows-1252
// leaves unassigned) become U+FFFD. Fails for UTF-16 it cannot read: a
// big-endian mark, an odd number of bytes, or zero bytes without a mark
// (UTF-16 that lost its mark); the message says which, without a file name.
Result<DecodedText> DecodeExportedText(ByteSpan bytes);

// The character a Windows-1252 byte stands for (U+FFFD for the unassigned).
char32_t Windows1252ToUnicode(unsigned char byte);

// The text in Windows-1252. Characters the code page has no byte for, and
// control characters, which no list control shows, become "?".
std::string UnicodeToWindows1252(std::u32string_view text);

}  // namespace tarvex
