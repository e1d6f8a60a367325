// Letter case and the order of names as the system has them: the player
// list's search ignores letter case and its name selector sorts the way the
// player's own system sorts a list.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

class TextCase {
 public:
  virtual ~TextCase() = default;
  // `text` with every letter in lower case, one character for one ("Ł"
  // becomes "ł", "Ё" "ё").
  virtual std::u32string Lower(std::u32string_view text) const = 0;
  // Below, equal to or above 0 as `a` sorts before, with or after `b`,
  // letter case ignored; a strict weak order.
  virtual int CompareNoCase(std::u32string_view a, std::u32string_view b) const = 0;
};

// The rules of the tables generated from Unicode's (text_case_tables.inc):
// the lower case of the letters of the ANSI code pages; an order in which
// hyphens, apostrophes and combining marks count for nothing, symbols come
// before digits and digits before letters, a letter with accents sorts with
// its plain letter ("Ё" among the "Е", "Ö" among the "O"), scripts in the
// order of their letters' numbers (Latin, Greek, Cyrillic, Hebrew, Arabic,
// Thai); texts equal that way are ordered by their lower case.
const TextCase& TableTextCase();

// The system's own: on Windows, the user's locale through LCMapStringEx and
// CompareStringEx; elsewhere the tables'.
const TextCase& SystemTextCase();

}  // namespace tarvex
