/*
 * Lower-cases and compares UTF-32 text by the Windows user's locale. Both operations turn their
 * input into UTF-16 for the system call, and where that call fails they hand the untouched input
 * to TableTextCase.
 */
#include "platform/text_case.h"

#include "platform/win/windows_lean.h"

namespace tarvex {

namespace {

// A code point past U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
std::wstring Utf16(std::u32string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (c >> 10));
      out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<wchar_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return out;
}

std::u32string Utf32(const std::wstring& text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = static_cast<char16_t>(text[i]);
    // Only a high surrogate directly followed by a low one is joined; an unpaired one is kept as
    // its own value, so malformed text loses no unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        out += 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// The user's locale, the one Windows sorts and cases the user's lists in.
class Win32TextCase final : public TextCase {
 public:
  std::u32string Lower(std::u32string_view text) const override {
    // LCMapStringEx fails on a source length of 0, so empty text returns first.
    if (text.empty()) return {};
    const std::wstring wide = Utf16(text);
    std::wstring lowered(wide.size(), L'\0');
    // Lower-casing maps one UTF-16 unit to one: the lengths stay.
    const int n = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_LOWERCASE, wide.data(), static_cast<int>(wide.size()),
                                lowered.data(), static_cast<int>(lowered.size()), nullptr, nullptr, 0);
    if (n != static_cast<int>(wide.size())) return TableTextCase().Lower(text);
    return Utf32(lowered);
  }

  int CompareNoCase(std::u32string_view a, std::u32string_view b) const override {
    const std::wstring wa = Utf16(a), wb = Utf16(b);
    const int r = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, wa.data(), static_cast<int>(wa.size()),
                                  wb.data(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
    // CompareStringEx gives 0 for failure and 1, 2 or 3 for less, equal or greater; taking off
    // CSTR_EQUAL (2) leaves -1, 0 or 1.
    if (r == 0) return TableTextCase().CompareNoCase(a, b);
    return r - CSTR_EQUAL;
  }
};

}  // namespace

const TextCase& SystemTextCase() {
  static const Win32TextCase rules;
  return rules;
}

}  // namespace tarvex
