// The code pages the player list id.txt can be written in: the program reads
// it as 8-bit text in the system's ANSI code page, which on Windows is one of
// the ANSI code pages 874 (Thai) and 1250 to 1258, or UTF-8 (65001) where the
// system is set to it.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace tarvex {

inline constexpr unsigned kUtf8CodePage = 65001;
// Western European: the code page of systems that do not say otherwise.
inline constexpr unsigned kWesternCodePage = 1252;

// True for 874, 1250 to 1258 and 65001.
bool IsSupportedCodePage(unsigned codePage);
// "874, 1250 to 1258, 65001 (UTF-8)", for messages.
std::string SupportedCodePagesText();

// The characters of 8-bit text in `codePage` (one of the ANSI code pages):
// bytes the code page assigns no character become U+FFFD.
std::u32string DecodeCodePage(unsigned codePage, ByteSpan bytes);

// Text written in a code page, and whether it says exactly what was asked.
struct EncodedText {
  std::string bytes;
  bool exact = true;
};

// `text` in `codePage`. A letter the code page lacks is spelled with a letter
// and combining marks it has where it has them (Vietnamese in 1258, pointed
// Hebrew in 1255), which reads the same; otherwise it loses its accents
// ("ő" becomes "o" in 1252) and, with no base letter either, becomes "?".
// Control characters, which no list control shows, become "?" as well.
// Both of the last make the text not exact. In 65001 every character but
// the control characters is exact.
EncodedText EncodeCodePage(unsigned codePage, std::u32string_view text);

}  // namespace tarvex
