/*
 * Runs ReadPictureFile on pictures held in an in-memory file system and checks the bytes, the
 * first pixel, the error kind and the number of reads. A second test covers HasTransparency alone.
 */
#include "formats/pictures/picture_codec.h"

#include <gtest/gtest.h>

#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/testing/memory_files.h"

namespace tarvex {
namespace {

// What the slots, the texture file and the packer take: one reading of the
// file, the packer's decoder on those bytes.
TEST(ReadPictureFile, TakesWhatThePackerTakesFromOneReading) {
  struct Case {
    const char* what;
    Bytes file;
    std::optional<ErrorKind> refused;
    // Used only by the rows that are accepted. A 24-bit BMP has no alpha, so its pixel comes back
    // with FF on top.
    std::uint32_t firstPixel = 0;
  } cases[] = {
      {"PNG", TestPng(256, 256, "", 0xFF3366CC), std::nullopt, 0xFF3366CC},
      {"PNG with alpha", TestPng(4, 4, "", 0x80102030), std::nullopt, 0x80102030},
      {"24-bit BMP", TestBmp(256, 256, 0x00AA5511), std::nullopt, 0xFFAA5511},
      {"JPEG under a .png name", TestJpegHead(256, 256), ErrorKind::WrongPictureKind},
      {"run-length encoded BMP", TestRleBmp(256, 256), ErrorKind::NotAPicture},
      {"header larger than the limits", PictureBomb(), ErrorKind::PictureOutOfLimits},
      {"nothing", Bytes{}, ErrorKind::WrongPictureKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    const std::string path = "D:\\pics\\175.png";
    fs.Put(path, c.file);
    int reads = 0;
    // Adds 1 for each "read" and 0 for other operations, so asking for the size does not count.
    fs.onAccess = [&](const std::string& op, const std::string&) { reads += op == "read"; };
    auto read = ReadPictureFile(fs, path);
    // Holds for refused files too: header check and decoder share the bytes of one reading.
    EXPECT_EQ(reads, 1);
    if (c.refused) {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().kind, *c.refused) << read.error().message;
      // rfind from position 0 tests for a prefix: the file's name without its folders.
      EXPECT_EQ(read.error().message.rfind("175.png: ", 0), 0u) << read.error().message;
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->bytes, c.file);
    ASSERT_FALSE(read->picture->pixels.empty());
    EXPECT_EQ(read->picture->pixels[0], c.firstPixel);
    EXPECT_EQ(HasTransparency(*read->picture), (c.firstPixel >> 24) != 0xFF);
  }

  MemoryFileSystem fs;
  EXPECT_EQ(ReadPictureFile(fs, "D:\\missing.png").error().kind, ErrorKind::NotFound);
}

TEST(HasTransparency, AnyPixelBelowFullOpacity) {
  // The loop changes the last pixel, so a scan that stops early would fail.
  Picture picture{2, 1, {0xFFFFFFFF, 0xFF000000}};
  EXPECT_FALSE(HasTransparency(picture));
  for (std::uint32_t pixel : {0x00000000u, 0xFE123456u, 0x01FFFFFFu}) {
    picture.pixels[1] = pixel;
    EXPECT_TRUE(HasTransparency(picture)) << std::hex << pixel;
  }
}

}  // namespace
}  // namespace tarvex
