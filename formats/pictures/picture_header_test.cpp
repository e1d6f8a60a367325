/*
 * Checks the picture header reader against small PNG, BMP and JPEG files, most of them built in
 * memory. The builders write just the fields that the cases vary, so a case can declare a size
 * without the pixels to match. One table holds files whose kind and size must come back, the other
 * files that must be refused with a given error kind and text. The last test goes through an
 * in-memory file system to check that a refused picture does not reach the inner decoder.
 */
#include "formats/pictures/picture_header.h"

#include <gtest/gtest.h>

#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/testing/fake_ports.h"
#include "platform/testing/memory_files.h"

namespace tarvex {
namespace {

// The parameters are unsigned so that a case can ask for 2^32-1 rows. That value becomes -1 on its
// way through int, and the refusal expected below still gives it as 4294967295.
Bytes Png(std::uint32_t w, std::uint32_t h) { return FakePicture(static_cast<int>(w), static_cast<int>(h)); }

// A BMP header with an info header of `infoSize` bytes (40 or 12), then
// `pixelBytes` bytes of pixels.
Bytes Bmp(std::int32_t w, std::int32_t h, int bits, std::size_t pixelBytes, std::uint32_t compression = 0,
          std::uint32_t infoSize = 40) {
  // The buffer starts zeroed, so fields not stored below read as 0. An info size of 20 still has
  // room for the last store of the longer layout, bytes 30 to 33 of a 34-byte header.
  Bytes b(14 + infoSize + pixelBytes);
  b[0] = 'B', b[1] = 'M';
  StoreU32LE(&b[10], 14 + infoSize);
  StoreU32LE(&b[14], infoSize);
  // The 12-byte header has 16-bit sizes and no compression field, so `compression` is ignored
  // here.
  if (infoSize == 12) {
    StoreU16LE(&b[18], static_cast<std::uint16_t>(w));
    StoreU16LE(&b[20], static_cast<std::uint16_t>(h));
    StoreU16LE(&b[22], 1);
    StoreU16LE(&b[24], static_cast<std::uint16_t>(bits));
  } else {
    StoreU32LE(&b[18], static_cast<std::uint32_t>(w));
    // A negative height keeps its bits: -2 is stored as 0xFFFFFFFE, a top-down picture of 2 rows.
    StoreU32LE(&b[22], static_cast<std::uint32_t>(h));
    StoreU16LE(&b[26], 1);
    StoreU16LE(&b[28], static_cast<std::uint16_t>(bits));
    StoreU32LE(&b[30], compression);
  }
  StoreU32LE(&b[2], static_cast<std::uint32_t>(b.size()));
  return b;
}

// A JPEG's markers up to its frame header; `before` segments (APPn with a
// body of that many bytes) come first.
Bytes Jpeg(std::uint16_t w, std::uint16_t h, std::vector<std::size_t> before = {}, std::uint8_t frame = 0xC0) {
  Bytes b{0xFF, 0xD8};
  for (std::size_t n : before) {
    // A segment's length counts its own two bytes but not the marker: a body of 60000 gives 60002,
    // stored as EA 62. A body can therefore have at most 65533 bytes.
    b.insert(b.end(), {0xFF, 0xE1, static_cast<std::uint8_t>((n + 2) >> 8), static_cast<std::uint8_t>(n + 2)});
    b.insert(b.end(), n, 0x20);
  }
  // The frame stores height before width. Its length of 17 covers the length field, precision,
  // both sizes, component count and the nine component bytes added next: 2 + 1 + 4 + 1 + 9.
  b.insert(b.end(), {0xFF, frame, 0, 17, 8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                     static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 3});
  b.insert(b.end(), 9, 0);
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}

// The uncompressed BMP cases carry exactly the bytes their padded rows need: 5 pixels of 8 bits
// fill 8 bytes, so 3 rows take 24. In the last JPEG case three segments have to be stepped over to
// reach the frame header.
TEST(PictureHeader, ReadsTheSizeEachKindDeclares) {
  struct Case {
    const char* what;
    Bytes file;
    PictureKind kind;
    int w, h;
  } cases[] = {
      {"PNG", Png(256, 256), PictureKind::Png, 256, 256},
      {"PNG at the limit", Png(4096, 1), PictureKind::Png, 4096, 1},
      {"BMP bottom-up", Bmp(256, 256, 24, 256 * 768), PictureKind::Bmp, 256, 256},
      {"BMP top-down", Bmp(3, -2, 32, 24), PictureKind::Bmp, 3, 2},
      {"BMP core header", Bmp(5, 3, 8, 24, 0, 12), PictureKind::Bmp, 5, 3},
      {"BMP run-length coded: rows not counted", Bmp(256, 256, 8, 10, 1), PictureKind::Bmp, 256, 256},
      {"JPEG", Jpeg(350, 20), PictureKind::Jpeg, 350, 20},
      {"JPEG progressive after a large EXIF block", Jpeg(200, 20, {10, 60000, 5000}, 0xC2), PictureKind::Jpeg, 200, 20},
  };
  for (const Case& c : cases) {
    auto header = ReadPictureHeader(c.file, "p");
    ASSERT_TRUE(header) << c.what << ": " << header.error().message;
    EXPECT_EQ(header->kind, c.kind) << c.what;
    EXPECT_EQ(header->width, c.w) << c.what;
    EXPECT_EQ(header->height, c.h) << c.what;
  }
}

// The limits are pinned from both sides: 4096 x 1 passes in the test above and 4097 x 16 fails
// here; a 256 x 256 BMP passes with 196608 bytes of pixels and fails with 196607.
TEST(PictureHeader, RefusesWhatPromisesMoreThanTheProgramTakes) {
  struct Case {
    const char* what;
    Bytes file;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"the 56-byte BMP found by fuzzing", PictureBomb(), ErrorKind::PictureOutOfLimits,
       "bomb.png: picture of 14337 x 8450 pixels is larger than 4096 x 4096"},
      {"wide PNG", Png(4097, 16), ErrorKind::PictureOutOfLimits,
       "bomb.png: picture of 4097 x 16 pixels is larger than 4096 x 4096"},
      {"PNG of 2^32-1 rows", Png(1, 0xFFFFFFFF), ErrorKind::PictureOutOfLimits,
       "bomb.png: picture of 1 x 4294967295 pixels is larger than 4096 x 4096"},
      {"top-down BMP", Bmp(16, -5000, 24, 0), ErrorKind::PictureOutOfLimits,
       "bomb.png: picture of 16 x 5000 pixels is larger than 4096 x 4096"},
      {"JPEG", Jpeg(65535, 8), ErrorKind::PictureOutOfLimits,
       "bomb.png: picture of 65535 x 8 pixels is larger than 4096 x 4096"},
      {"BMP rows past the end", Bmp(256, 256, 24, 256 * 768 - 1), ErrorKind::PictureOutOfLimits,
       "bomb.png: the BMP picture of 256 x 256 pixels needs 196608 bytes of pixels, but the file holds 196607"},
      {"BMP with bit-field masks, rows past the end", Bmp(100, 100, 32, 100, 3), ErrorKind::PictureOutOfLimits,
       "needs 40000 bytes of pixels, but the file holds 100"},
      {"PNG of no pixels", Png(0, 5), ErrorKind::NotAPicture, "bomb.png: the picture is 0 x 5 pixels: it has none"},
      {"BMP of no rows", Bmp(5, 0, 24, 0), ErrorKind::NotAPicture, "it has none"},
      {"BMP of unknown header", Bmp(5, 5, 24, 100, 0, 20), ErrorKind::NotAPicture, "unknown header of 20 bytes"},
      // Found by fuzzing: 70 bytes that decoded as 2306 x 254 plain pixels.
      {"BMP of an unknown compression code", Bmp(2306, 254, 24, 16, 0xFF06D000), ErrorKind::NotAPicture,
       "bomb.png: the BMP picture has an unknown compression code 4278636544"},
      {"BMP of compression code 7", Bmp(5, 5, 24, 100, 7), ErrorKind::NotAPicture, "unknown compression code 7"},
      {"BMP cut in its header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}, ErrorKind::NotAPicture,
       "header is cut off"},
      {"PNG without IHDR", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'D', 'A', 'T'},
       ErrorKind::NotAPicture, "no header chunk (IHDR)"},
      {"JPEG that starts its scan before any frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xD9},
       ErrorKind::NotAPicture, "no frame header"},
      {"JPEG cut off", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x10, 0}, ErrorKind::NotAPicture, "no frame header"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, ErrorKind::NotAPicture, "bomb.png: not a PNG, BMP or JPEG picture"},
      {"empty file", Bytes{}, ErrorKind::NotAPicture, "not a PNG, BMP or JPEG picture"},
  };
  for (const Case& c : cases) {
    auto header = ReadPictureHeader(c.file, "bomb.png");
    ASSERT_FALSE(header) << c.what;
    EXPECT_EQ(header.error().kind, c.kind) << c.what;
    // Looks for a part of the message, so a case may give only the words that matter to it.
    EXPECT_NE(header.error().message.find(c.message), std::string::npos) << c.what << ": " << header.error().message;
  }
}

TEST(HeaderCheckedPictureDecoder, ReadsOnlyTheHeaderOfARefusedPictureAndNeverDecodesIt) {
  MemoryFileSystem fs;
  Bytes bomb = PictureBomb();
  bomb.resize(1 << 20);  // a large file: only its header may be read
  fs.Put("C:\\pics\\bomb.png", bomb);
  fs.Put("C:\\pics\\ok.png", FakePicture(256, 256));
  FakePictureDecoder inner(fs);
  HeaderCheckedPictureDecoder decoder(fs, inner);

  auto refused = decoder.Decode("C:\\pics\\bomb.png");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "bomb.png: picture of 14337 x 8450 pixels is larger than 4096 x 4096");
  EXPECT_TRUE(inner.decoded.empty());
  // Checked before the second picture is decoded, so that the bound covers the refused file alone.
  EXPECT_LE(fs.bytesRead, 8192u);

  auto ok = decoder.Decode("C:\\pics\\ok.png");
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)->width, 256);
  EXPECT_FALSE(decoder.Decode("C:\\pics\\missing.png"));
}

}  // namespace
}  // namespace tarvex
