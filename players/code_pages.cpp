/*
 * Converts between 8-bit code page text and UTF-32 by table, and writes UTF-8 by arithmetic. A
 * code page's place in kTableCodePages picks its row in kHighBytes, where the entry at index i is
 * the character of byte 0x80 + i. Decoding indexes that row; encoding searches it, then tries a
 * spelling, then a base letter, and last writes "?".
 */
#include "players/code_pages.h"

#include <algorithm>
#include <iterator>

namespace tarvex {

namespace {

#include "players/code_page_tables.inc"

constexpr char32_t kReplacement = 0xFFFD;

// The row of kHighBytes for an ANSI code page, or -1.
int TableOf(unsigned codePage) {
  const auto* at = std::find(std::begin(kTableCodePages), std::end(kTableCodePages), codePage);
  return at == std::end(kTableCodePages) ? -1 : static_cast<int>(at - std::begin(kTableCodePages));
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// The byte of `c` in code page row `table`, or -1.
int ByteOf(int table, char32_t c) {
  // Rejecting control characters first also keeps U+0000 from matching the 0 entries that mark
  // unassigned bytes.
  if (IsControl(c)) return -1;
  if (c < 0x80) return static_cast<int>(c);
  const auto& high = kHighBytes[table];
  const auto* at = std::find(std::begin(high), std::end(high), c);
  // In 1252 "é" (U+00E9) stands at index 0x69, which gives byte 0xE9.
  return at == std::end(high) ? -1 : 0x80 + static_cast<int>(at - std::begin(high));
}

// Does not check c itself, so the caller filters out surrogates and values past U+10FFFF. U+0151
// takes the two-byte branch and gives 0xC5 0x91.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool IsSupportedCodePage(unsigned codePage) { return codePage == kUtf8CodePage || TableOf(codePage) >= 0; }

std::string SupportedCodePagesText() { return "874, 1250 to 1258, 65001 (UTF-8)"; }

std::u32string DecodeCodePage(unsigned codePage, ByteSpan bytes) {
  const int table = TableOf(codePage);
  std::u32string out;
  out.reserve(bytes.size());
  for (std::uint8_t b : bytes) {
    // Without a table row only ASCII can be read; testing this first also keeps -1 from being used
    // as a row index.
    if (b < 0x80 || table < 0) {
      out += b < 0x80 ? static_cast<char32_t>(b) : kReplacement;
      continue;
    }
    const char32_t c = kHighBytes[table][b - 0x80];
    out += c == 0 ? kReplacement : c;
  }
  return out;
}

EncodedText EncodeCodePage(unsigned codePage, std::u32string_view text) {
  EncodedText out;
  out.bytes.reserve(text.size());
  if (codePage == kUtf8CodePage) {
    for (char32_t c : text) {
      const bool valid = !IsControl(c) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
      if (!valid) out.exact = false;
      AppendUtf8(out.bytes, valid ? c : U'?');
    }
    return out;
  }
  const int table = TableOf(codePage);
  // With no table each character becomes one "?", even ASCII, and only empty text counts as exact.
  if (table < 0) return {std::string(text.size(), '?'), text.empty()};
  for (char32_t c : text) {
    if (const int b = ByteOf(table, c); b >= 0) {
      out.bytes += static_cast<char>(b);
      continue;
    }
    // Spellings belong to one code page, so both fields must match; exact stays as it was, since
    // the spelled letter reads the same.
    const auto spelling = std::find_if(std::begin(kSpellings), std::end(kSpellings),
                                       [&](const Spelling& s) { return s.codePage == codePage && s.c == c; });
    if (spelling != std::end(kSpellings)) {
      out.bytes.append(reinterpret_cast<const char*>(spelling->bytes), spelling->length);
      continue;
    }
    out.exact = false;
    // The binary search needs kBaseLetters sorted by c. It stops at the first entry not below c,
    // which may be another letter or the end, hence the check that follows.
    const auto base = std::lower_bound(std::begin(kBaseLetters), std::end(kBaseLetters), c,
                                       [](const BaseLetter& l, char32_t x) { return l.c < x; });
    // The base letter goes through ByteOf too, since the code page may lack it as well.
    const int baseByte = base != std::end(kBaseLetters) && base->c == c ? ByteOf(table, base->base) : -1;
    out.bytes += baseByte >= 0 ? static_cast<char>(baseByte) : '?';
  }
  return out;
}

}  // namespace tarvex
