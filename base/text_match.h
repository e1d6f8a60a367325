// Text matching: searching list entries the way the system's list box and
// combo box search them, the letter-case rules the program compares names
// with, and file-name patterns.
//
// Texts are 8-bit text in the Western ANSI code page (Windows-1252): the
// letters with accents fold like their plain counterparts do ("É" and "é").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The lower-case form of an ASCII letter (A to Z); every other byte
// unchanged. File names compare this way.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The text with every ASCII letter in lower case.
std::string AsciiLowerText(std::string_view text);

// The lower-case form of one Windows-1252 character; other bytes unchanged.
char AnsiLower(char c);

// The text with every letter in lower case (Windows-1252 letters included).
std::string AnsiLowerText(std::string_view text);

// True when both texts are equal, letter case ignored.
bool AnsiEqualNoCase(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, letter case ignored.
bool AnsiStartsNoCase(std::string_view text, std::string_view prefix);

// Letter-case-blind ordering for sorted name lists: true when `a` comes
// before `b`.
bool AnsiLessNoCase(std::string_view a, std::string_view b);

// The position of the first entry that equals `text` (exact) or begins with
// it (not exact), letter case ignored, or -1 when there is none. The search
// begins after position `start` (-1, or any position outside the list, means
// from the top) and goes on from the top when it reaches the end, so that
// every entry is looked at once.
int FindInList(const std::vector<std::string>& list, std::string_view text, bool exact, int start);

// "*" and "?" matching with letter case ignored, as Windows matches names.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace tarvex
