/*
 * Checks the capped name list on both sides of its limit of ten, with the default separator.
 */
#include "base/message_text.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

// Both ends are included: Numbers(1, 11) gives eleven names, the shortest list with a counted
// rest.
std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> r;
  for (int k = from; k <= to; ++k) r.push_back(std::to_string(k));
  return r;
}

TEST(ListForMessage, AtMostTenNamesThenTheCountOfTheRest) {
  struct Case {
    std::vector<std::string> names;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"175"}, "175"},
      {{"175", "-3"}, "175, -3"},
      {{"175", "187", "300"}, "175, 187, 300"},
      {Numbers(1, 10), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10"},
      {Numbers(1, 11), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 1 more"},
      {Numbers(1, 54), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 44 more"},
  };
  // Every case has a different number of names, so the count identifies the one that failed.
  for (const auto& c : cases) EXPECT_EQ(ListForMessage(c.names), c.text) << c.names.size();
}

}  // namespace
}  // namespace tarvex
