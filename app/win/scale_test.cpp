// The window layer's own logic: smooth scaling for the texture slots.
#include <gtest/gtest.h>

#include "app/win/scale.h"

namespace tarvex {
namespace {

Picture Make(int w, int h, std::vector<std::uint32_t> pixels) { return Picture{w, h, std::move(pixels)}; }

TEST(SmoothScale, AveragesTheCoveredAreaInPremultipliedColour) {
  // 4 x 2 -> 2 x 1: each target pixel is the mean of a 2 x 2 block.
  Picture p = Make(4, 2,
                   {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,  //
                    0xFFFF0000, 0xFF0000FF, 0x00FFFFFF, 0x00FFFFFF});
  auto out = SmoothScalePremultiplied(p, 2, 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], 0xFF800080u);  // half red, half blue
  // Half green opaque, half fully transparent white: the white adds no
  // colour, so the result is green at half opacity, premultiplied.
  EXPECT_EQ(out[1], 0x80008000u);
}

TEST(SmoothScale, KeepsSizeAndHandlesUnevenRatios) {
  std::vector<std::uint32_t> pixels(256 * 256, 0xFF336699);
  Picture p = Make(256, 256, pixels);
  auto out = SmoothScalePremultiplied(p, 84, 84);
  ASSERT_EQ(out.size(), 84u * 84u);
  for (std::uint32_t v : out) ASSERT_EQ(v, 0xFF336699u);
  // Enlarging a 1 x 1 picture fills the area.
  auto big = SmoothScalePremultiplied(Make(1, 1, {0x80FF0000}), 3, 2);
  ASSERT_EQ(big.size(), 6u);
  for (std::uint32_t v : big) EXPECT_EQ(v, 0x80800000u);
}

TEST(SmoothScale, RefusesEmptyOrShortPictures) {
  EXPECT_TRUE(SmoothScalePremultiplied(Make(2, 2, {1, 2, 3}), 1, 1).empty());
  EXPECT_TRUE(SmoothScalePremultiplied(Make(0, 0, {}), 1, 1).empty());
  EXPECT_TRUE(SmoothScalePremultiplied(Make(1, 1, {1}), 0, 5).empty());
}

}  // namespace
}  // namespace tarvex
