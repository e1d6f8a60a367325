/*
 * Compares 8-bit text byte by byte under two folding rules: wildcard patterns use the ASCII one;
 * equality, prefixes, ordering and list search use the Windows-1252 one. List search builds on the
 * equality and prefix tests, and nothing keeps state between calls.
 */
#include "base/text_match.h"

#include <algorithm>

namespace tarvex {

std::string AsciiLowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

char AnsiLower(char c) {
  if (c >= 'A' && c <= 'Z') return AsciiLower(c);
  // Where char is signed, bytes from 0x80 up are negative and would miss the cases and the range
  // below.
  auto u = static_cast<unsigned char>(c);
  // Windows-1252 upper-case letters: Š Œ Ž Ÿ and À..Þ without the × sign.
  switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: break;
  }
  // 0xC9 (É) becomes 0xE9 (é); without the exception × (0xD7) would turn into ÷ (0xF7).
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
  return c;
}

std::string AnsiLowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AnsiLower(c);
  return out;
}

bool AnsiEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AnsiLower(a[i]) != AnsiLower(b[i])) return false;
  return true;
}

bool AnsiStartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AnsiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool AnsiLessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared unsigned, so that accented letters sort after the ASCII ones whether char is signed
    // or not.
    return static_cast<unsigned char>(AnsiLower(x)) < static_cast<unsigned char>(AnsiLower(y));
  });
}

int FindInList(const std::vector<std::string>& list, std::string_view text, bool exact, int start) {
  const auto count = list.size();
  if (count == 0) return -1;
  std::size_t first = 0;
  // This may equal `count`; the remainder below brings it back to 0. With five entries and start 4
  // the search looks at 0, 1, 2, 3 and last at 4 itself.
  if (start >= 0 && static_cast<std::size_t>(start) < count) first = static_cast<std::size_t>(start) + 1;
  for (std::size_t step = 0; step < count; ++step) {
    std::size_t i = (first + step) % count;
    if (exact ? AnsiEqualNoCase(list[i], text) : AnsiStartsNoCase(list[i], text)) return static_cast<int>(i);
  }
  return -1;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Iterative matcher with one backtrack point for the last "*".
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // The last "*" takes one more character and the rest of the pattern is tried again. "a*bc"
      // on "abbc": "c" fails at the second "b", the star takes the first "b", and "bc" then
      // matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means the name ended too early, as with "a*b*c" on "axxbyy".
  return p == pattern.size();
}

}  // namespace tarvex
