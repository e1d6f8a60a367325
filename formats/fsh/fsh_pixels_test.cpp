#include "formats/fsh/fsh_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/testing/fixture_files.h"

namespace tarvex {
namespace {

// Two 16 x 16 pictures as ImageMagick writes them in each uncompressed
// format, and the 16-bit ones' pixels as Pillow reads them (testdata/, made
// by tools/testing/make_codec_fixtures.sh).
TEST(FshPixelsKnownAnswers, ReadAndWriteEachFormatAsOtherToolsDo) {
  struct Field {
    int shift, bits;
  };
  struct Case {
    std::uint8_t format;
    const char* file;     // ImageMagick's pixels, in formats/fsh/testdata
    const char* source;   // the picture they were made from, in formats/dxt/testdata
    const char* decoded;  // Pillow's reading of them; none where that is the source
    std::vector<Field> fields;  // of a 16-bit pixel (red, green, blue, alpha); none for whole bytes
  } cases[] = {
      {kFsh565, "r5g6b5.bin", "opaque.rgba", "r5g6b5.rgba", {{11, 5}, {5, 6}, {0, 5}}},
      {kFsh1555, "a1r5g5b5.bin", "alpha.rgba", "a1r5g5b5.rgba", {{10, 5}, {5, 5}, {0, 5}, {15, 1}}},
      {kFsh4444, "a4r4g4b4.bin", "alpha.rgba", "a4r4g4b4.rgba", {{8, 4}, {4, 4}, {0, 4}, {12, 4}}},
      {kFsh8888, "a8r8g8b8.bgra", "alpha.rgba", nullptr, {}},
      {kFsh888, "r8g8b8.bgr", "opaque.rgba", nullptr, {}},
  };
  for (const auto& c : cases) {
    const std::string name = FshFormatName(c.format);
    const Bytes pixels = ReadFixture(TARVEX_FSH_TESTDATA, c.file);
    const RgbaImage source{16, 16, ReadFixture(TARVEX_DXT_TESTDATA, c.source)};
    const Bytes expected = c.decoded ? ReadFixture(TARVEX_FSH_TESTDATA, c.decoded) : source.rgba;
    ASSERT_EQ(pixels.size(), FshPixelBytes(c.format, 16, 16, 0)) << c.file;
    ASSERT_EQ(source.rgba.size(), 1024u) << c.source;
    ASSERT_EQ(expected.size(), 1024u) << name;

    // Reading: 5 and 6-bit channels may round either way; whole bytes, 4-bit
    // channels and alpha are exact.
    const RgbaImage decoded = DecodeFshPixels(c.format, pixels, 16, 16);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const int tolerance = i % 4 == 3 || c.fields.empty() || c.format == kFsh4444 ? 0 : 1;
      ASSERT_LE(std::abs(decoded.rgba[i] - expected[i]), tolerance)
          << name << ": pixel " << i / 4 << " channel " << i % 4 << " is " << int{decoded.rgba[i]} << ", Pillow gives "
          << int{expected[i]};
    }

    // Writing: ImageMagick rounds each channel down where we round to the
    // nearest step, so ours is its value or one step more; whole bytes are
    // exact.
    const Bytes encoded = EncodeFshPixels(c.format, source, 0);
    ASSERT_EQ(encoded.size(), pixels.size());
    if (c.fields.empty()) {
      EXPECT_EQ(encoded, pixels) << name;
      continue;
    }
    for (std::size_t p = 0; p < 256; ++p) {
      const unsigned ours = encoded[2 * p] | encoded[2 * p + 1] << 8, theirs = pixels[2 * p] | pixels[2 * p + 1] << 8;
      for (const Field& f : c.fields) {
        const int a = (ours >> f.shift) & ((1 << f.bits) - 1), b = (theirs >> f.shift) & ((1 << f.bits) - 1);
        ASSERT_TRUE(a == b || a == b + 1) << name << ": pixel " << p << " bits " << f.shift << " to " << f.shift + f.bits - 1
                                          << ": ours " << a << ", ImageMagick's " << b;
      }
    }
  }
}

}  // namespace
}  // namespace tarvex
