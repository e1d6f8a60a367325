// Text as database editors export it.
//
// An export is UTF-16 little-endian with a byte-order mark (what the editors
// call "Unicode"), UTF-8 with a byte-order mark, UTF-8 without one (text
// that is valid UTF-8 and not plain ASCII is taken for it), or 8-bit text in
// the system's ANSI code page, the one the player list is written in
// (code_pages.h).
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"

namespace tarvex {

// CodePage: 8-bit text in the code page given.
enum class TextEncoding { CodePage, Utf8, Utf16LE };

struct DecodedText {
  std::u32string text;  // without the byte-order mark
  TextEncoding encoding = TextEncoding::CodePage;
};

// The characters of an exported file; 8-bit text in `codePage` (one that
// IsSupportedCodePage takes). Byte sequences that encode no character (a
// lone surrogate, broken UTF-8, a byte the code page leaves unassigned)
// become U+FFFD. Fails for UTF-16 it cannot read: a big-endian mark, an odd
// number of bytes, or zero bytes without a mark (UTF-16 that lost its mark);
// the message says which, without a file name.
Result<DecodedText> DecodeExportedText(ByteSpan bytes, unsigned codePage);

// The characters of UTF-8 text; a sequence that encodes no character
// becomes U+FFFD. `valid`, when given, tells whether every one did.
std::u32string DecodeUtf8(ByteSpan bytes, bool* valid = nullptr);

// True when `bytes` are UTF-8 without overlong forms, surrogates or
// characters past U+10FFFF.
bool IsValidUtf8(ByteSpan bytes);

}  // namespace tarvex
