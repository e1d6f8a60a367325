/*
 * Reads pictures from an in-memory file system through ReadBootPicture and passes the accepted
 * one's bytes to StoreBootTexture, then checks that each refused file is named in its error.
 */
#include "workspace/boot_files.h"

#include <gtest/gtest.h>

#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/testing/memory_files.h"

namespace tarvex {
namespace {

TEST(BootPicture, StoredAsAPickStoresItOrRefusedWithTheReason) {
  const GameFiles files{"C:\\Game\\", "C:\\Game\\QUOR\\BOOT"};
  const std::string texture = "C:\\Game\\QUOR\\BOOT\\texture\\175.png";
  MemoryFileSystem fs;
  fs.AddFolder("C:\\Game\\QUOR\\BOOT\\texture");
  const Bytes picture = TestPng(256, 256, "pack");
  fs.Put("C:\\pack\\175.png", picture);
  fs.Put("C:\\pack\\small.png", TestPng(128, 256));
  fs.PutText("C:\\pack\\not.png", "GIF89a");
  fs.Put(texture, TestPng(256, 256, "old"));
  // The old texture is read-only, so the store has to get past that attribute; afterwards the file
  // must hold the picture's bytes unchanged and be a plain file.
  fs.SetReadOnlyAttribute(texture);

  auto read = ReadBootPicture(fs, "C:\\pack\\175.png");
  ASSERT_TRUE(read);
  ASSERT_TRUE(StoreBootTexture(fs, files, "175", read->bytes));
  EXPECT_EQ(*fs.Get(texture), picture);
  EXPECT_TRUE(fs.IsPlainFile(texture));

  struct Refused {
    const char* path;
    const char* told;
  } refused[] = {
      {"C:\\pack\\small.png", "small.png: 128 x 256 pixels. The dimension must be 256x256"},
      {"C:\\pack\\not.png", "not.png"},
      {"C:\\pack\\gone.png", "gone.png"},
  };
  for (const auto& r : refused) {
    const auto refusedRead = ReadBootPicture(fs, r.path);
    ASSERT_FALSE(refusedRead) << r.path;
    // The size error starts with the full path, so the expected text is searched for inside the
    // message.
    EXPECT_NE(refusedRead.error().message.find(r.told), std::string::npos) << refusedRead.error().message;
  }
}

}  // namespace
}  // namespace tarvex
