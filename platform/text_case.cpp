/*
 * Lowers and compares UTF-32 text with tables compiled into the program. CompareNoCase lowers both
 * texts, turns each into a list of weights and compares the lists; the lowered texts decide only
 * when the lists are equal. The lookups are binary searches, so each table must stay sorted by the
 * character it is searched for.
 */
#include "platform/text_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tarvex {

namespace {

#include "platform/text_case_tables.inc"

char32_t LowerOf(char32_t c) {
  // ASCII is settled without the table: "Q" (0x51) plus 0x20 is "q" (0x71).
  if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
  if (c < 0x80) return c;
  const auto at = std::lower_bound(std::begin(kLowerCase), std::end(kLowerCase), c,
                                   [](const CasePair& p, char32_t x) { return p.upper < x; });
  // The search stops at the first entry not below c, which may belong to another character, hence
  // the second test.
  return at != std::end(kLowerCase) && at->upper == c ? at->lower : c;
}

bool In(const char32_t* first, const char32_t* last, char32_t c) { return std::binary_search(first, last, c); }

// The primary weights of a text: symbols below digits below letters, a
// letter by the letters it sorts as.
std::vector<std::uint32_t> Weights(std::u32string_view lowered) {
  // Both bases lie above the last code point, 0x10FFFF, so the classes cannot overlap: "7" weighs
  // 0x200037 and "a" 0x400061.
  constexpr std::uint32_t kDigitBase = 0x200000, kLetterBase = 0x400000;
  std::vector<std::uint32_t> w;
  w.reserve(lowered.size());
  for (char32_t c : lowered) {
    if (In(std::begin(kIgnored), std::end(kIgnored), c)) continue;
    if (c < 0x80 ? c >= U'0' && c <= U'9' : In(std::begin(kDigits), std::end(kDigits), c)) {
      w.push_back(kDigitBase + c);
    } else if (c < 0x80 ? !(c >= U'a' && c <= U'z') : In(std::begin(kSymbols), std::end(kSymbols), c)) {
      w.push_back(c);
    } else {
      const auto at = std::lower_bound(std::begin(kSortAs), std::end(kSortAs), c,
                                       [](const SortLetters& s, char32_t x) { return s.c < x; });
      if (at == std::end(kSortAs) || at->c != c) {
        w.push_back(kLetterBase + c);
        continue;
      }
      // One character may add several weights; zeros are unused places.
      for (char32_t letter : at->letters)
        if (letter != 0) w.push_back(kLetterBase + letter);
    }
  }
  return w;
}

class Tables final : public TextCase {
 public:
  std::u32string Lower(std::u32string_view text) const override {
    std::u32string out(text);
    for (char32_t& c : out) c = LowerOf(c);
    return out;
  }

  int CompareNoCase(std::u32string_view a, std::u32string_view b) const override {
    const std::u32string la = Lower(a), lb = Lower(b);
    const auto wa = Weights(la), wb = Weights(lb);
    // Lists compare weight by weight, and a list that begins another sorts before it.
    if (wa != wb) return wa < wb ? -1 : 1;
    // Accents and the passed-over characters decide between equals.
    return la.compare(lb);
  }
};

}  // namespace

const TextCase& TableTextCase() {
  static const Tables tables;
  return tables;
}

}  // namespace tarvex
