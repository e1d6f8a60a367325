#include "formats/dxt/dxt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/testing/fixture_files.h"

namespace tarvex {
namespace {

// Blocks that nvcompress made and the pixels Pillow decodes from them
// (testdata/, made by tools/testing/make_codec_fixtures.sh).
TEST(DxtKnownAnswers, DecodesAnotherEncodersBlocksAsAnotherDecoderDoes) {
  struct Case {
    const char* dds;
    const char* pixels;
    const char* fourCc;
    DxtKind kind;
    int alphaTolerance;  // DXT5's interpolated alphas may round either way too
  } cases[] = {
      {"dxt1.dds", "dxt1.rgba", "DXT1", DxtKind::Dxt1, 0},    // opaque, with flat three-colour blocks
      {"dxt1a.dds", "dxt1a.rgba", "DXT1", DxtKind::Dxt1, 0},  // transparent pixels in three-colour blocks
      {"dxt3.dds", "dxt3.rgba", "DXT3", DxtKind::Dxt3, 0},    // an alpha ramp
      {"dxt5.dds", "dxt5.rgba", "DXT5", DxtKind::Dxt5, 1},    // the same ramp
  };
  for (const auto& c : cases) {
    const Bytes dds = ReadFixture(TARVEX_DXT_TESTDATA, c.dds);
    const Bytes expected = ReadFixture(TARVEX_DXT_TESTDATA, c.pixels);
    ByteReader header(dds, 12);
    const std::uint32_t height = header.U32LE(), width = header.U32LE();
    ASSERT_TRUE(dds.size() >= 128 && std::memcmp(dds.data(), "DDS ", 4) == 0 && std::memcmp(&dds[84], c.fourCc, 4) == 0)
        << c.dds;
    ASSERT_EQ(width, 16u);
    ASSERT_EQ(height, 16u);
    ASSERT_EQ(dds.size(), 128u + 16u * DxtBlockBytes(c.kind)) << c.dds;
    ASSERT_EQ(expected.size(), 16u * 16 * 4) << c.pixels;

    std::uint8_t decoded[16 * 16 * 4];
    DecodeDxt(&dds[128], 16, 16, c.kind, decoded);
    for (std::size_t i = 0; i < sizeof decoded; ++i) {
      // The interpolated colours may round either way.
      const int tolerance = i % 4 == 3 ? c.alphaTolerance : 1;
      ASSERT_LE(std::abs(decoded[i] - expected[i]), tolerance)
          << c.dds << ": pixel " << i / 4 << " channel " << i % 4 << " is " << int{decoded[i]} << ", Pillow gives "
          << int{expected[i]};
    }
  }
}

// Both alpha palettes of DXT5: eight levels when the first end alpha is the
// larger, else six with 0 and 255 as indices 6 and 7.
TEST(Dxt5, DecodesBothAlphaPalettes) {
  struct Case {
    std::uint8_t a0, a1;
    int expected[8];  // the alpha of indices 0 to 7
  } cases[] = {
      {210, 0, {210, 0, 180, 150, 120, 90, 60, 30}},
      {20, 220, {20, 220, 60, 100, 140, 180, 0, 255}},
      {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
  };
  for (const auto& c : cases) {
    // Pixels 0 to 7 take indices 0 to 7, pixels 8 to 15 index 0 again.
    std::uint8_t block[16] = {c.a0, c.a1};
    std::uint64_t indices = 0;
    for (int i = 0; i < 8; ++i) indices |= std::uint64_t(i) << (3 * i);
    for (int k = 0; k < 6; ++k) block[2 + k] = static_cast<std::uint8_t>(indices >> (8 * k));
    block[8] = 0xFF, block[9] = 0xFF;  // colour end 0 white, end 1 black, every index 0
    std::uint8_t rgba[64];
    DecodeDxt5Block(block, rgba);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(rgba[4 * i + 3], c.expected[i < 8 ? i : 0]) << int{c.a0} << "/" << int{c.a1} << " pixel " << i;
      EXPECT_EQ(rgba[4 * i], 255) << "pixel " << i;
    }
  }
}

}  // namespace
}  // namespace tarvex
