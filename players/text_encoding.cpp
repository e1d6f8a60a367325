#include "players/text_encoding.h"

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page assigns none.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool StartsWith(ByteSpan bytes, std::initializer_list<std::uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::u32string DecodeUtf16LE(ByteSpan bytes) {
  std::u32string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = bytes[i] | (bytes[i + 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && bytes.size() - i >= 4) {
      char32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
        continue;
      }
    }
    out += (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit;
  }
  return out;
}

std::u32string DecodeUtf8(ByteSpan bytes) {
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
    while (length != 0 && k < length && i + k < bytes.size() && (bytes[i + k] & 0xC0) == 0x80)
      c = (c << 6) | (bytes[i + k++] & 0x3F);
    if (length == 0 || k < length || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += kReplacement;  // one for the lead byte and the continuation bytes read with it
      i += std::max<std::size_t>(k, 1);
      continue;
    }
    out += c;
    i += length;
  }
  return out;
}

}  // namespace

char32_t Windows1252ToUnicode(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  char32_t c = kHighControls[byte - 0x80];
  return c == 0 ? kReplacement : c;
}

Result<DecodedText> DecodeExportedText(ByteSpan bytes) {
  if (StartsWith(bytes, {0xFF, 0xFE})) {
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
  DecodedText decoded;
  decoded.text.reserve(bytes.size());
  for (std::uint8_t b : bytes) decoded.text += Windows1252ToUnicode(b);
  return decoded;
}

std::string UnicodeToWindows1252(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      out += '?';
    } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
    } else {
      auto it = std::find(kHighControls.begin(), kHighControls.end(), c);
      out += it == kHighControls.end() ? '?' : static_cast<char>(0x80 + (it - kHighControls.begin()));
    }
  }
  return out;
}

}  // namespace tarvex
