/*
 * Turns the bytes of an exported table into UTF-32 characters and names the encoding they were
 * taken for. DecodeExportedText goes by the byte-order mark first, refuses zero bytes without one,
 * then tries the text as UTF-8 and falls back to the code page given. Both it and IsValidUtf8 rest
 * on DecodeUtf8, which puts U+FFFD for broken sequences and goes on.
 */
#include "players/text_encoding.h"

#include <algorithm>

#include "players/code_pages.h"

namespace tarvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool StartsWith(ByteSpan bytes, std::initializer_list<std::uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::u32string DecodeUtf16LE(ByteSpan bytes) {
  std::u32string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = bytes[i] | (bytes[i + 1] << 8);
    // A high surrogate needs two more bytes after its own for a pair; at the end of the text it is
    // replaced instead.
    if (unit >= 0xD800 && unit <= 0xDBFF && bytes.size() - i >= 4) {
      char32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The loop's own step then skips
        // one unit, the line below the other.
        out += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
        continue;
      }
    }
    out += (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit;
  }
  return out;
}

}  // namespace

std::u32string DecodeUtf8(ByteSpan bytes, bool* valid) {
  if (valid) *valid = true;
  std::u32string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;  // the smallest character of that length: no overlong forms
    if (lead < 0x80) {
      out += lead;
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) length = 2, c = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, c = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, c = lead & 0x07, least = 0x10000;
    std::size_t k = 1;
    // Stops at the first byte that does not continue the sequence, which is then read as a lead:
    // E2 82 41 gives one U+FFFD and "A".
    while (length != 0 && k < length && i + k < bytes.size() && (bytes[i + k] & 0xC0) == 0x80)
      c = (c << 6) | (bytes[i + k++] & 0x3F);
    if (length == 0 || k < length || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += kReplacement;  // one for the lead byte and the continuation bytes read with it
      if (valid) *valid = false;
      i += std::max<std::size_t>(k, 1);
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

bool IsValidUtf8(ByteSpan bytes) {
  bool valid = false;
  DecodeUtf8(bytes, &valid);
  return valid;
}

Result<DecodedText> DecodeExportedText(ByteSpan bytes, unsigned codePage) {
  if (StartsWith(bytes, {0xFF, 0xFE})) {
    // The mark is two bytes long, so the whole size is odd just when the text after it is.
    if (bytes.size() % 2 != 0)
      return MakeError("UTF-16 text of an odd number of bytes (" + std::to_string(bytes.size()) +
                       "): the file is cut off");
    return DecodedText{DecodeUtf16LE(bytes.subspan(2)), TextEncoding::Utf16LE};
  }
  if (StartsWith(bytes, {0xFE, 0xFF}))
    return MakeError("UTF-16 big-endian text; export the table as UTF-16 little-endian (\"Unicode\") "
                     "or as 8-bit text");
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
    return DecodedText{DecodeUtf8(bytes.subspan(3)), TextEncoding::Utf8};
  if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
    return MakeError("zero bytes in text without a byte-order mark: UTF-16 without its mark? "
                     "Export the table again with the mark, or as 8-bit text");
  // Valid UTF-8 that is not plain ASCII is most unlikely to be meant as 8-bit
  // text: in an ANSI code page it would read as pairs of odd characters.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; });
  bool utf8 = false;
  std::u32string text = DecodeUtf8(bytes, &utf8);
  // Plain ASCII is reported as CodePage, unless the code page is UTF-8 itself; then broken
  // sequences are accepted too, as U+FFFD.
  if ((utf8 && !ascii) || codePage == kUtf8CodePage) return DecodedText{std::move(text), TextEncoding::Utf8};
  return DecodedText{DecodeCodePage(codePage, bytes), TextEncoding::CodePage};
}

}  // namespace tarvex
