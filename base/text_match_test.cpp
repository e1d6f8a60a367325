#include "base/text_match.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(FindInList, EqualOrBeginningWithLetterCaseIgnoredWrappingAfterStart) {
  const std::vector<std::string> list = {"Alpha", "beta", "ALPHABET", "Gamma", "alpha"};
  struct Case {
    const char* text;
    bool exact;
    int start;
    int want;
  };
  const Case cases[] = {
      {"alpha", true, -1, 0},      // first equal entry from the top
      {"alpha", true, 0, 4},       // search begins after the start position
      {"alpha", true, 4, 0},       // and wraps to the top
      {"ALPHA", false, 0, 2},      // beginning with: "ALPHABET"
      {"alphab", true, -1, -1},    // exact does not take a longer entry
      {"gam", false, 3, 3},        // wrapping all the way round reaches the start itself
      {"delta", false, -1, -1},
      {"", false, -1, 0},          // the empty text begins every entry
      {"beta", true, 99, 1},       // a start outside the list searches from the top
      {"beta", true, -7, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindInList(list, c.text, c.exact, c.start), c.want) << c.text << " exact=" << c.exact << " start=" << c.start;
  EXPECT_EQ(FindInList({}, "a", false, -1), -1);
}

TEST(AnsiCase, AccentedWestern1252LettersFoldAndOtherBytesStay) {
  EXPECT_EQ(AnsiLowerText("\xC9MILE \xD6ZIL \x8A\x9F \xD7"), "\xE9mile \xF6zil \x9A\xFF \xD7");
  EXPECT_TRUE(AnsiEqualNoCase("\xC0" "b", "\xE0" "B"));
  EXPECT_FALSE(AnsiEqualNoCase("[", "{"));  // not letters: no folding by a fixed distance
  EXPECT_TRUE(AnsiLessNoCase("apple", "Banana"));
  EXPECT_FALSE(AnsiLessNoCase("Banana", "apple"));
  EXPECT_TRUE(AnsiLessNoCase("Ab", "abc"));
}

TEST(WildcardMatch, WindowsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.jpg", "a.jpg", true},       {"*.jpg", "A.JPG", true},   {"*.jpg", "a.jpeg", false},
      {"*.jpg", ".jpg", true},        {"*.fsh", "t20__-3.fsh", true},
      {"*.fsh", "t20__1.fsh.bak", false}, {"t?0*", "t20__1.fsh", true}, {"*", "", true},
      {"a*b*c", "axxbyyc", true},     {"a*b*c", "axxbyy", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

}  // namespace
}  // namespace tarvex
