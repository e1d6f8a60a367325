// What a run that stopped leaves behind: its temporary files, and a
// fifa.fat gone missing while the game's own copy is kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testing/memory_files.h"
#include "recovery/missing_index.h"
#include "recovery/temporaries.h"

namespace tarvex {
namespace {

const GameFiles kPaths{"C:\\Games\\FIFA 10\\", "C:\\Games\\FIFA 10\\QUOR\\BOOT"};

TEST(LeftTemporaries, OnlyTheNamesTarvexWritesGoAndOnlyWhereItWritesThem) {
  const std::string data = kPaths.DataFolderSlash(), tool = kPaths.ToolFolder() + "\\";
  struct File {
    std::string path;
    bool goes;
  };
  // The two suffixes count in different places: .new for three names in the data folder, .tmp~ in
  // the tool's folder, whatever its case and also in the folders below. Each kind therefore has a
  // row in the other's place that must stay.
  const std::vector<File> files = {
      {data + "fifa.fat.new", true},
      {data + "fifa.fat.bak.new", true},
      {data + "zdata_04.bh.new", true},
      {data + "fifa.fat", false},
      {data + "fifa.fat.bak", false},
      {data + "zdata_03.bh.new", false},  // not what Tarvex's runs write
      {data + "patch.tmp~", false},        // the game's folder is not Tarvex's
      {tool + "import_under_way.txt.tmp~", true},
      {tool + "tarvex.log.tmp~", true},
      {tool + "tarvex.log", false},
      {tool + "id.txt.new", false},
      {tool + "boots\\t20__175.fsh.tmp~", true},
      {tool + "boots\\t20__175.fsh", false},
      {tool + "texture\\175.png.tmp~", true},
      {tool + "originals\\zdata_04.big.added.txt.tmp~", true},
      {tool + "originals\\fifa.fat.TMP~", true},
      {tool + "originals\\zdata_04.big\\t20__175.fsh.tmp~", true},
      {tool + "originals\\zdata_04.big\\t20__175.fsh", false},
      {tool + "originals\\zdata_04.big\\deeper\\x.tmp~", true},
  };
  MemoryFileSystem fs;
  for (const File& f : files) fs.PutText(f.path, "x");
  const TemporariesRemoved left = RemoveLeftTemporaries(fs, kPaths);
  EXPECT_TRUE(left.notRemoved.empty());
  for (const File& f : files) {
    EXPECT_EQ(fs.Exists(f.path), !f.goes) << f.path;
    // A count of exactly 1 also catches a file reported twice, which could happen if a folder were
    // gone through more than once.
    EXPECT_EQ(std::count(left.removed.begin(), left.removed.end(), f.path), f.goes ? 1 : 0) << f.path;
  }
}

TEST(LeftTemporaries, OneThatCannotGoIsSaidAndTheOthersStillGo) {
  MemoryFileSystem fs;
  const std::string held = kPaths.BootsFolder() + "\\t20__175.fsh.tmp~", other = kPaths.LogPath() + ".tmp~";
  fs.PutText(held, "x");
  fs.PutText(other, "x");
  // Read-only makes the removal of this one file fail, while the other has nothing in its way.
  fs.SetReadOnly(held);
  const TemporariesRemoved left = RemoveLeftTemporaries(fs, kPaths);
  // The whole list is compared, so the held file must not be reported as removed as well.
  EXPECT_EQ(left.removed, std::vector<std::string>{other});
  ASSERT_EQ(left.notRemoved.size(), 1u);
  EXPECT_TRUE(fs.Exists(held));
}

TEST(MissingIndex, TheKeptCopyComesBackOnlyWhenFifaFatIsGone) {
  struct Case {
    const char* name;
    // hiddenIndex matters only together with index, as no file is put there otherwise.
    bool index, hiddenIndex, kept;
    bool putBack;
  };
  const Case cases[] = {
      {"gone, kept copy", false, false, true, true},
      {"gone, nothing kept", false, false, false, false},
      {"there", true, false, true, false},
      {"hidden (the check calls it missing, but it is there)", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    // The folder is there in each case, so what is missing is the file and not the place it goes
    // to.
    fs.AddFolder(kPaths.DataFolder());
    if (c.index) fs.Put(kPaths.IndexPath(), Bytes{1, 2}, c.hiddenIndex);
    if (c.kept) fs.Put(kPaths.KeptIndexPath(), Bytes{7, 8, 9});
    auto put = PutBackMissingIndex(fs, kPaths);
    ASSERT_TRUE(put.ok()) << put.error().message;
    EXPECT_EQ(*put, c.putBack);
    if (c.putBack) {
      // The kept copy and the index in place hold different bytes, which shows whose content is
      // there afterwards.
      EXPECT_EQ(*fs.Get(kPaths.IndexPath()), (Bytes{7, 8, 9}));
    } else if (c.index) {
      EXPECT_EQ(*fs.Get(kPaths.IndexPath()), (Bytes{1, 2}));
    } else {
      EXPECT_FALSE(fs.Exists(kPaths.IndexPath()));
    }
    // Holds for the case that writes as well: the temporary file has to be gone once the copy is
    // in place.
    EXPECT_FALSE(fs.Exists(kPaths.IndexTempPath()));
  }
}

}  // namespace
}  // namespace tarvex
