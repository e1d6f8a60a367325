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
    int blockBytes;
  } cases[] = {
      {"dxt1.dds", "dxt1.rgba", "DXT1", 8},    // opaque, with flat three-colour blocks
      {"dxt1a.dds", "dxt1a.rgba", "DXT1", 8},  // transparent pixels in three-colour blocks
      {"dxt3.dds", "dxt3.rgba", "DXT3", 16},   // an alpha ramp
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
    ASSERT_EQ(dds.size(), 128u + 16 * c.blockBytes) << c.dds;
    ASSERT_EQ(expected.size(), 16u * 16 * 4) << c.pixels;

    std::uint8_t decoded[16 * 16 * 4];
    DecodeDxt(&dds[128], 16, 16, c.blockBytes, decoded);
    for (std::size_t i = 0; i < sizeof decoded; ++i) {
      // The interpolated colours may round either way; alpha is exact.
      const int tolerance = i % 4 == 3 ? 0 : 1;
      ASSERT_LE(std::abs(decoded[i] - expected[i]), tolerance)
          << c.dds << ": pixel " << i / 4 << " channel " << i % 4 << " is " << int{decoded[i]} << ", Pillow gives "
          << int{expected[i]};
    }
  }
}

}  // namespace
}  // namespace tarvex
