/*
 * Checks the in-memory file system itself, so that tests built on it can rely on its faults
 * behaving like a disk's. Each test fills a fresh MemoryFileSystem through the setup calls, works
 * through the FileSystem operations, then looks at the stored bytes, attributes or error kinds.
 * The last test covers the crash points, with a helper that numbers the changes of each piece of
 * work from 1. DeleteFilesUnder is tested here too, as it runs over this file system.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/memory_files.h"

namespace tarvex {
namespace {

TEST(MemoryFileSystem, PathsIgnoreCaseAndSlashKind) {
  MemoryFileSystem fs;
  fs.PutText("C:\\Game\\data\\fifa.fat", "x");
  EXPECT_TRUE(fs.IsPlainFile("c:/game/DATA/FIFA.FAT"));
  // The folder exists only through the file in it, and a folder is not a file.
  EXPECT_FALSE(fs.IsPlainFile("C:\\Game\\data"));
  fs.Put("C:\\Game\\hidden.txt", {}, /*hidden=*/true);
  EXPECT_FALSE(fs.IsPlainFile("C:\\Game\\hidden.txt"));
}

TEST(MemoryFileSystem, FaultsLeaveWhatARealDiskLeaves) {
  MemoryFileSystem fs;
  fs.AddFolder("D");
  fs.failWriteAfter = 3;
  Bytes data{1, 2, 3, 4, 5};
  EXPECT_FALSE(fs.WriteFile("D\\f", data).ok());
  EXPECT_EQ(*fs.Get("D\\f"), (Bytes{1, 2, 3}));
  // Fails because the folder was never made, not because of the full disk.
  EXPECT_FALSE(fs.WriteFile("Missing\\f", data).ok());

  // A fault stays on until it is reset; otherwise it could hide the refusals checked next.
  fs.failWriteAfter = SIZE_MAX;
  fs.SetReadOnly("D\\f");
  EXPECT_FALSE(fs.WritableFileSize("D\\f").ok());
  EXPECT_FALSE(fs.WriteFile("D\\f", data).ok());
}

// As on Windows: a copy takes the source's attributes, a read-only or
// hidden file is not written over, and made plain it is; a lock stays.
TEST(MemoryFileSystem, AttributesTravelWithCopiesUntilMadePlain) {
  MemoryFileSystem fs;
  fs.AddFolder("D");
  fs.Put("D\\hidden.png", Bytes{1}, /*hidden=*/true);
  fs.Put("D\\readonly.png", Bytes{2});
  fs.SetReadOnlyAttribute("D\\readonly.png");
  // The second round copies over the first round's copy, which works only because MakePlainFile
  // cleared the hidden flag there.
  for (const char* source : {"D\\hidden.png", "D\\readonly.png"}) {
    SCOPED_TRACE(source);
    ASSERT_TRUE(fs.CopyFile(source, "D\\copy.png").ok());
    EXPECT_FALSE(fs.WriteFile("D\\copy.png", Bytes{9}).ok());
    ASSERT_TRUE(fs.MakePlainFile("D\\copy.png").ok());
    EXPECT_TRUE(fs.IsPlainFile("D\\copy.png"));
    EXPECT_TRUE(fs.WriteFile("D\\copy.png", Bytes{9}).ok());
  }
  fs.SetReadOnly("D\\copy.png");  // locked
  ASSERT_TRUE(fs.MakePlainFile("D\\copy.png").ok());
  EXPECT_FALSE(fs.WriteFile("D\\copy.png", Bytes{8}).ok());
  EXPECT_TRUE(fs.MakePlainFile("D\\missing.png").ok());
}

TEST(MemoryFileSystem, StampChangesWithEveryChangeOfTheFile) {
  MemoryFileSystem fs;
  fs.Put("D\\a.big", Bytes{1, 2, 3});
  const FileStamp first = *fs.Stamp("D\\a.big");
  EXPECT_EQ(first.size, 3u);
  EXPECT_EQ(*fs.Stamp("d/A.BIG"), first);
  // The same length written again, in place or whole, is another version.
  auto file = fs.Open("D\\a.big", OpenMode::ReadWrite);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE((*file)->WriteAt(0, Bytes{9}).ok());
  const FileStamp second = *fs.Stamp("D\\a.big");
  EXPECT_NE(second, first);
  // The bytes are the original ones again, but `modified` has moved on, so the stamp still
  // differs.
  ASSERT_TRUE(fs.WriteFile("D\\a.big", Bytes{1, 2, 3}).ok());
  EXPECT_NE(*fs.Stamp("D\\a.big"), second);
  EXPECT_EQ(fs.Stamp("D\\b.big").error().kind, ErrorKind::NotFound);
}

TEST(MemoryFileSystem, ReadsAtAnOffsetThroughAnOpenFile) {
  MemoryFileSystem fs;
  fs.Put("D\\a.big", Bytes{0, 1, 2, 3, 4});
  auto file = fs.Open("D\\a.big", OpenMode::ReadOnly);
  ASSERT_TRUE(file.ok());
  // The file has 5 bytes: 9 asked for at offset 3 give the last 2, and offset 5 is the end itself.
  // The last offset, 2 to the power 31, does not fit a signed 32-bit integer.
  struct Case {
    std::uint64_t offset;
    std::size_t length;
    Bytes expected;
  } cases[] = {{1, 2, {1, 2}}, {3, 9, {3, 4}} /* fewer at the end */, {5, 1, {}} /* none past it */, {1u << 31, 4, {}}};
  for (const auto& c : cases) EXPECT_EQ(*ReadUpTo(**file, c.offset, c.length), c.expected) << c.offset;
  Bytes two(2);
  EXPECT_EQ((*file)->ReadAt(4, two).error().kind, ErrorKind::ReadFailed);  // all of it or nothing
  EXPECT_EQ((*file)->WriteAt(0, Bytes{9}).error().kind, ErrorKind::WriteFailed);  // opened for reading
  // Inserted directly, so it must be in Key form, in lower case. The fault reaches a file that is
  // already open.
  fs.unreadable.insert("d\\a.big");
  EXPECT_EQ(ReadUpTo(**file, 0, 1).error().kind, ErrorKind::ReadFailed);
}

TEST(DeleteFilesUnder, DeletesTheFilesOfTheFolderAndItsSubfoldersOnly) {
  MemoryFileSystem fs;
  fs.PutText("G\\originals\\fifa.fat", "");
  // Hidden and one folder deeper, so the deletion must reach both kinds. "originals.txt" below
  // shares the folder's name as a prefix and must stay.
  fs.Put("G\\originals\\zdata_04.big\\t20__175.fsh", Bytes{1}, true);
  fs.PutText("G\\originals.txt", "");
  fs.PutText("G\\data\\fifa.fat", "");
  DeleteFilesUnder(fs, "G\\originals");
  EXPECT_EQ(fs.Paths(), (std::vector<std::string>{"G\\data\\fifa.fat", "G\\originals.txt"}));
}

TEST(MemoryFileSystem, ListMatchesPatternAndShowsFolders) {
  MemoryFileSystem fs;
  fs.PutText("R\\_com\\1.jpg", "");
  fs.Put("R\\_com\\2.JPG", {}, true);
  fs.PutText("R\\_com\\x.png", "");
  fs.PutText("R\\_com\\sub.jpg\\inner.jpg", "");
  // Three of the four entries match: the hidden file despite its upper-case extension, and the
  // folder "sub.jpg" by its own name. The file inside that folder is not listed.
  auto list = fs.List("R\\_com", "*.jpg");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "1.jpg");
  EXPECT_EQ(list[1].name, "2.JPG");
  EXPECT_EQ(list[2].name, "sub.jpg");
  EXPECT_TRUE(list[2].isFolder);
  EXPECT_TRUE(fs.List("R\\nothing", "*").empty());
}

// The crash points the crash tests stop the program at: numbered from 1,
// a write torn at tornBytes, other changes not done, and with
// loseUnflushedWrites the open file's writes since its flush lost but the
// last one.
TEST(MemoryFileSystem, CrashPointsStopAtTheirChangeAndLeaveWhatReachedTheDisk) {
  // Runs `work` with a crash set at `change`, counted from 1 whatever happened before. Returns the
  // number the crash carried, or 0 when the work ran to its end, and switches the crash point off
  // so that later calls run normally.
  const auto crashAt = [](MemoryFileSystem& fs, std::uint64_t change, const std::function<void()>& work) {
    fs.changes = 0;
    fs.crashAtChange = change;
    try {
      work();
    } catch (const SimulatedCrash& crash) {
      fs.crashAtChange = UINT64_MAX;
      return crash.change;
    }
    fs.crashAtChange = UINT64_MAX;
    return std::uint64_t{0};
  };
  {
    MemoryFileSystem fs;
    fs.AddFolder("D");
    fs.tornBytes = 2;
    EXPECT_EQ(crashAt(fs, 2, [&] {
                (void)fs.WriteFile("D\a", Bytes{1, 1, 1});
                (void)fs.WriteFile("D\b", Bytes{2, 2, 2});
                (void)fs.DeleteFile("D\a");
              }),
              2u);
    // Change 1 ran to its end, change 2 was torn, and the deletion after it was never reached.
    EXPECT_EQ(*fs.Get("D\a"), (Bytes{1, 1, 1}));
    EXPECT_EQ(*fs.Get("D\b"), (Bytes{2, 2})) << "the write torn at 2 bytes";
    EXPECT_EQ(crashAt(fs, 1, [&] { (void)fs.DeleteFile("D\a"); }), 1u);
    EXPECT_TRUE(fs.Exists("D\a")) << "a deletion stopped at is not done";
  }
  {
    MemoryFileSystem fs;
    // Put is not a counted change, so the numbering starts with the first WriteAt.
    fs.Put("f", Bytes{0, 0, 0, 0});
    fs.loseUnflushedWrites = true;
    // Change 1 and 2 are writes, 3 their flush, 4 a write, 5 the truncation.
    EXPECT_EQ(crashAt(fs, 5, [&] {
                auto opened = fs.Open("f", OpenMode::ReadWrite);
                auto& file = *opened;
                (void)file->WriteAt(0, Bytes{1});
                (void)file->WriteAt(1, Bytes{2});
                (void)file->Flush();
                (void)file->WriteAt(2, Bytes{3, 3, 3});
                (void)file->Truncate(1);
              }),
              5u);
    // The truncation crashes before it is recorded, leaving the write at offset 2 as the only
    // unflushed one, and so the one kept. It had grown the file from 4 bytes to 5.
    EXPECT_EQ(*fs.Get("f"), (Bytes{1, 2, 3, 3, 3})) << "flushed writes stay, and the last one";
    EXPECT_EQ(crashAt(fs, 3, [&] {
                // Opened anew, on the five bytes the first crash left.
                auto opened = fs.Open("f", OpenMode::ReadWrite);
                auto& file = *opened;
                (void)file->WriteAt(0, Bytes{7, 7});
                (void)file->WriteAt(4, Bytes{8, 8});
                (void)file->Flush();
              }),
              3u);
    // Both writes were pending when the flush crashed. Undoing them gives {1,2,3,3,3}; the last
    // one, repeated at offset 4, overwrites the final 3 and adds a sixth byte.
    EXPECT_EQ(*fs.Get("f"), (Bytes{1, 2, 3, 3, 8, 8})) << "stopped in the flush: the earlier write lost";
  }
}

}  // namespace
}  // namespace tarvex
