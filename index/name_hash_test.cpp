/*
 * Pins the name hash to known values, so that a change in seed, factor, byte order or signedness
 * shows at once. Texts are checked through HashName and the running 32-bit value through
 * HashValue.
 */
#include "index/name_hash.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

// For "a" the value 0x093ED963 gives 63D93E09, low byte first, and 0x63 * 33 = 0xCC3 adds its low
// byte C3.
TEST(HashName, KnownTexts) {
  struct Case {
    std::string name;
    const char* text;
  } cases[] = {
      {"", "A2B84700E2"},
      {"a", "63D93E09C3"},
      {"abc", "C86B5C54C8"},
      {"ABC", "68534A5468"},
      {"data/bescene.cs", "04AF75B784"},
      {"data/fescene.cs", "0884E8CC08"},
      {"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs", "C4AD33E844"},
      {"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", "C882A6FDC8"},
  };
  for (const auto& c : cases) EXPECT_EQ(HashName(c.name), c.text) << '"' << c.name << '"';
}

TEST(HashName, StepsOfTheWorkedExample) {
  // (0x0047B8A2 + 0x61) * 33 = 0x0047B903 * 33 = 0x093ED963.
  EXPECT_EQ(HashValue("a"), 0x093ED963u);
  EXPECT_EQ(HashValue("ab"), 0x311A1265u);
  EXPECT_EQ(HashValue("abc"), 0x545C6BC8u);
}

TEST(HashName, BytesAbove127CountAsUnsignedCodes) {
  // A signed char would subtract here instead of adding.
  EXPECT_EQ(HashValue("\xFF"), (0x0047B8A2u + 255u) * 33u);
  EXPECT_EQ(HashValue("\x80z"), ((0x0047B8A2u + 128u) * 33u + 'z') * 33u);
}

TEST(HashName, TextShapeHoldsForAnyName) {
  std::string longName(5000, 'x');
  // Cycles through the codes 1 to 255, so every byte value but zero is hashed.
  for (int i = 0; i < 5000; ++i) longName[static_cast<std::size_t>(i)] = static_cast<char>(1 + i % 255);
  for (const std::string& name : {std::string(), std::string("m228__morph_base.o"), longName}) {
    std::string t = HashName(name);
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t.find_first_not_of("0123456789ABCDEF"), std::string::npos) << t;
    EXPECT_EQ(t[9], t[1]) << t;  // 33 * b and b share their low four bits
  }
}

}  // namespace
}  // namespace tarvex
