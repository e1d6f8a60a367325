/*
 * Searches a list in a circle, comparing entries by length first and then letter by letter.
 */
#include "platform/list_search.h"

#include <cctype>

namespace tarvex {

namespace {

bool SameLetter(char a, char b) {
  // tolower is undefined for negative values, which a plain char above 127 may be.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool Matches(const std::string& entry, const std::string& text, bool exact) {
  // Keeps entry[i] in range below; an empty text that need not be exact matches whatever entry
  // comes first.
  if (exact ? entry.size() != text.size() : entry.size() < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!SameLetter(entry[i], text[i])) return false;
  return true;
}

}  // namespace

int FindInList(const std::vector<std::string>& list, const std::string& text, bool exact, int start) {
  const std::size_t n = list.size();
  if (n == 0) return -1;
  // A start outside the list searches from the top, as the controls do.
  const std::size_t first = (start < 0 || static_cast<std::size_t>(start) >= n) ? 0 : static_cast<std::size_t>(start) + 1;
  for (std::size_t k = 0; k < n; ++k) {
    // With 5 entries and start 3 the order is 4, 0, 1, 2, 3.
    const std::size_t i = (first + k) % n;
    if (Matches(list[i], text, exact)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tarvex
