/*
 * Checks the reading of fifa.fat, the archive list and the record codec against an in-memory file
 * system. The list tests build an index with synth::MakeFatIndex, put small archives beside it and
 * run LoadIndex over the data folder. The file system counts bytes read and writes, so a test can
 * check what was opened as well as what was listed. The other tests hand byte buffers straight to
 * ReadFatLayout, EncodeRecord, DecodeRecord and RecordAt, mostly at the edge where a field or the
 * file runs out.
 */
#include "index/index_file.h"

#include <gtest/gtest.h>

#include "index/name_hash.h"
#include "index/synthetic_game.h"
#include "platform/testing/memory_files.h"
#include "base/path_text.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

const GameFiles kGame = GameFiles::OfGameRoot("G:\\Games\\FIFA 10\\");
const std::string kData = kGame.DataFolder();

// An archive whose header counts `count` entries (the table is not needed
// by the loader).
Bytes ArchiveCounting(int count, std::size_t size = 64) {
  // The count is big-endian at bytes 10 and 11, inside the 17 bytes the loader reads. A count
  // taken from the filler would show up as 0x1111 = 4369.
  Bytes a(size, 0x11);
  StoreU16BE(a.data() + 10, static_cast<std::uint16_t>(count));
  return a;
}

std::vector<std::string> Texts(const ArchiveList& list) {
  std::vector<std::string> out;
  for (const auto& item : list.items) out.push_back(item.Text());
  return out;
}

TEST(LoadIndex, ListsUsableArchivesInSlotOrderReadingOnlyTheirHeads) {
  MemoryFileSystem fs;
  std::string longName = "zdata_long_name_over_16.big";  // runs on into slot 5
  // The long name has 27 characters: 16 fill slot 4 and "over_16.big" lands in slot 5, which the
  // loader then reads as a name of its own.
  fs.Put(kGame.IndexPath(),
         synth::MakeFatIndex({{1, "zdata_01.big"},
                              {2, "empty.big"},
                              {3, "tiny.big"},
                              {4, longName},
                              {7, "missing.big"},
                              {9, kArchiveName},
                              {98, "last.big"}},
                             {}));
  fs.Put(kData + "\\zdata_01.big", ArchiveCounting(100, 4096));
  fs.Put(kData + "\\empty.big", ArchiveCounting(0));
  // At 32 bytes this archive is left out without being read: it adds nothing to the byte count
  // checked below.
  fs.Put(kData + "\\tiny.big", ArchiveCounting(3, 32));
  fs.Put(kData + "\\" + longName, ArchiveCounting(7));
  fs.Put(kGame.ArchivePath(), ArchiveCounting(1234, 100000));
  // 0x0105 is 261 only in big-endian order; swapped bytes would list last.big-1281.
  fs.Put(kData + "\\last.big", ArchiveCounting(0x0105));

  ArchiveList list = LoadIndex(fs, kData);
  EXPECT_TRUE(list.complete());
  EXPECT_FALSE(list.stoppedEarly);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"zdata_01.big-100", "empty.big-0", longName + "-7",
                                                   "zdata_04.big-1234", "last.big-261"}));
  // The slot is the place in the index, not the 4 in the archive's name or its position 3 in the
  // list.
  EXPECT_EQ(list.items[3].slot, 9);
  EXPECT_EQ(list.items[4].slot, 98);
  EXPECT_EQ(list.Total(), 100u + 7 + 1234 + 261);
  // Slot 5 holds the rest of the long name, which names no archive.
  EXPECT_EQ(list.leftOut.size(), 3u);  // tiny.big, slot 5's tail, missing.big
  // The whole index, then 17 bytes of each of the five usable archives.
  EXPECT_EQ(fs.bytesRead, fs.Get(kGame.IndexPath())->size() + 5 * 17);
  EXPECT_EQ(fs.writes, 0);
}

TEST(LoadIndex, MissingLowerSlotMovesTheNextArchiveFirst) {
  MemoryFileSystem fs;
  fs.Put(kGame.IndexPath(), synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_02.big"}}, {}));
  fs.Put(kData + "\\zdata_02.big", ArchiveCounting(50));
  ArchiveList list = LoadIndex(fs, kData);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].Text(), "zdata_02.big-50");
  // The slot stays 2 although the archive now stands first, since index records carry the slot
  // number and not the list position.
  EXPECT_EQ(list.items[0].slot, 2);
}

TEST(LoadIndex, SlotNamesThatLeaveTheDataFolderAreNotOpened) {
  MemoryFileSystem fs;
  fs.Put(kGame.IndexPath(),
         synth::MakeFatIndex({{1, "..\\x.big"}, {3, "C:x.big"}, {5, "sub/x.big"}, {7, ".."}}, {}));
  // These two files exist, so their names are left out for their shape and not because nothing is
  // there.
  fs.Put("G:\\Games\\FIFA 10\\x.big", ArchiveCounting(5));
  fs.Put(kData + "\\sub\\x.big", ArchiveCounting(5));
  ArchiveList list = LoadIndex(fs, kData);
  EXPECT_TRUE(list.complete());
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.leftOut.size(), 4u);
}

TEST(LoadIndex, CutOffIndexStopsTheLoadWithAnError) {
  MemoryFileSystem fs;
  Bytes fat = synth::MakeFatIndex({{1, "zdata_01.big"}, {98, "zdata_98_long_name"}}, {});
  fs.Put(kData + "\\zdata_01.big", ArchiveCounting(10));

  // One byte short of kFatMinLoadSize: the load stops before slot 1, and even zdata_01.big, which
  // is there, goes unlisted.
  fs.Put(kGame.IndexPath(), Bytes(fat.begin(), fat.begin() + 1605));
  ArchiveList shortList = LoadIndex(fs, kData);
  ASSERT_TRUE(shortList.stoppedEarly);
  EXPECT_TRUE(shortList.items.empty());
  EXPECT_EQ(shortList.stoppedEarly->kind, ErrorKind::Truncated);
  EXPECT_NE(shortList.stoppedEarly->message.find("fifa.fat is cut off: it is 1605 bytes long"), std::string::npos)
      << shortList.stoppedEarly->message;

  // Slot 98's name runs on past the end of a file that stops at byte 1606.
  Bytes cut(fat.begin(), fat.begin() + 1606);
  // Slot 98 starts at 12 + 16 * 98 = 1580 (0x62C). The fill overwrites whatever follows its 16
  // bytes, the zero record total at 1604 included, so the 26 bytes left hold no end of name and
  // the file runs out before the 101-byte limit.
  for (std::size_t i = 1596; i < 1606; ++i) cut[i] = 'x';
  fs.Put(kGame.IndexPath(), cut);
  ArchiveList cutList = LoadIndex(fs, kData);
  ASSERT_TRUE(cutList.stoppedEarly);
  ASSERT_EQ(cutList.items.size(), 1u);  // what was listed before stays
  EXPECT_EQ(cutList.stoppedEarly->kind, ErrorKind::Truncated);
  EXPECT_NE(cutList.stoppedEarly->message.find("the name in archive slot 98 at 0x62C runs past the end of the file"),
            std::string::npos)
      << cutList.stoppedEarly->message;

  // LoadIndex returns a list and not a Result, so a missing index also has to show in
  // stoppedEarly.
  fs.Remove(kGame.IndexPath());
  ArchiveList none = LoadIndex(fs, kData);
  ASSERT_TRUE(none.stoppedEarly);
  EXPECT_EQ(none.stoppedEarly->kind, ErrorKind::NotFound);
  EXPECT_NE(none.stoppedEarly->message.find(kIndexName), std::string::npos);
}

TEST(ReadFatLayout, RecordsMustFitTheFile) {
  Bytes fat = synth::MakeFatIndex({}, synth::MakeGroup(1, 3));
  auto layout = ReadFatLayout(fat, kIndexName);
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->total, 3u);
  // 1608 + 3 * 12 = 1644; the four 0xFF bytes that end the file lie past recordsEnd.
  EXPECT_EQ(layout->recordsEnd, 1608u + 36);
  // One byte short of the end of the third record.
  auto cut = ReadFatLayout(ByteSpan(fat).first(1608 + 35), "G:\\data\\fifa.fat");
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.error().message.find("G:\\data\\fifa.fat is cut off: its header counts 3 records"),
            std::string::npos)
      << cut.error().message;
  // 1607 bytes reach the total but stop before the first record can start.
  EXPECT_FALSE(ReadFatLayout(ByteSpan(fat).first(1607), kIndexName).ok());
}

TEST(EncodeRecord, HashIndexArchiveMarkAndSize) {
  FatEntry r;
  r.fill(0xAA);  // bytes +6 and +11 stay as they are
  ScannedEntry row{"abc", HashValue("abc"), 0x1234, IndexSizeSource::CompressionHeader, true};
  ASSERT_TRUE(EncodeRecord(row, 0x0102, 3, r).ok());
  // 0x83 is archive 3 with kPackedMark set; the size 0x1234 takes three bytes, low byte first.
  EXPECT_EQ(r, (FatEntry{0xC8, 0x6B, 0x5C, 0x54, 0x02, 0x01, 0xAA, 0x83, 0x34, 0x12, 0x00, 0xAA}));

  // Of a table size of 16 MiB + 16 the low 24 bits reach the record.
  ScannedEntry big{"big.o", 0x04030201, 0x01000010, IndexSizeSource::Table, false};
  ASSERT_TRUE(EncodeRecord(big, 0, 98, r).ok());
  // The unused bytes still hold 0xAA from the first fill, and 98 stands without bit 7 because this
  // entry is not compressed.
  EXPECT_EQ(r, (FatEntry{0x01, 0x02, 0x03, 0x04, 0, 0, 0xAA, 98, 0x10, 0x00, 0x00, 0xAA}));

  // Two entries carry a fixed hash whatever their own.
  for (const auto& [name, hash] : {std::pair<std::string, FatEntry>{"D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs",
                                                                   {0x04, 0xAF, 0x75, 0xB7}},
                                   {"D:/cod/ReleasePC/PS2/pc/obj/compressed/fescene.cs", {0x08, 0x84, 0xE8, 0xCC}}}) {
    // The row carries the name's own hash, so the fixed value can only be chosen by the name. The
    // two values equal the hashes of data/bescene.cs and data/fescene.cs; only the first four
    // bytes of `hash` are compared.
    ASSERT_TRUE(EncodeRecord(ScannedEntry{name, HashValue(name), 334, IndexSizeSource::Table, false}, 0, 1, r).ok());
    EXPECT_TRUE(std::equal(r.begin(), r.begin() + 4, hash.begin())) << name;
  }

  // 128 would spill into bit 7, the compressed mark, and 0x10000 does not fit the 16-bit table
  // index.
  EXPECT_FALSE(EncodeRecord(row, 0, 128, r).ok());
  EXPECT_FALSE(EncodeRecord(row, 0x10000, 1, r).ok());
}

// What the encoder writes the decoder reads back, field by field, at the
// edges of each field's width; the unused bytes do not reach the fields.
TEST(DecodeRecord, ReadsBackWhatEncodeRecordWrote) {
  struct Case {
    ScannedEntry row;
    int tocIndex, archive;
  };
  // The sizes here fit 24 bits, so they can be compared whole. Archive 0 is encoded too: the codec
  // accepts what seven bits hold, which is wider than slots 1 to 98.
  const Case cases[] = {
      {{"abc", HashValue("abc"), 0x1234, IndexSizeSource::CompressionHeader, true}, 0x0102, 3},
      {{"z", 0xFFFFFFFF, 0x00FFFFFF, IndexSizeSource::Table, false}, 0xFFFF, 127},
      {{"y", 0, 0, IndexSizeSource::Override, true}, 0, 0},
  };
  for (const Case& c : cases) {
    FatEntry r;
    r.fill(0x5A);
    ASSERT_TRUE(EncodeRecord(c.row, c.tocIndex, c.archive, r).ok());
    EXPECT_EQ(DecodeRecord(r), (IndexRecord{c.row.hash, c.tocIndex, c.archive, c.row.packed, c.row.size}))
        << c.row.name;
  }
  // A size past 24 bits keeps its low 24 in the record.
  FatEntry r{};
  ASSERT_TRUE(EncodeRecord(ScannedEntry{"big.o", 1, 0x01000010, IndexSizeSource::Table, false}, 0, 1, r).ok());
  EXPECT_EQ(DecodeRecord(r).size, 0x10u);
}

TEST(RecordAt, RecordsOfTheFileAndNoneBeyondIt) {
  // The total at 1604 stays zero and RecordAt still returns record 1: it goes by the file's
  // length, and keeping k below the total is up to the caller.
  Bytes fat(kFatRecordsOffset + 2 * kFatRecordSize, 0);
  for (std::size_t i = 0; i < kFatRecordSize; ++i) fat[kFatRecordsOffset + kFatRecordSize + i] = std::uint8_t(i + 1);
  auto second = RecordAt(fat, 1, "fifa.fat");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, (FatEntry{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Record 1 ends at 1608 + 24 = 1632, the full length, so losing one byte cuts it.
  auto past = RecordAt(ByteSpan(fat).first(fat.size() - 1), 1, "fifa.fat");
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().kind, ErrorKind::Truncated);
}

}  // namespace
}  // namespace tarvex
