/*
 * Checks the entry scan at two levels. The DeriveEntry tests pass data bytes in directly and look
 * at size, size source, packed mark and override order. The others put synthetic archives into an
 * in-memory file system, run ScanArchiveAndWriteCompanion and compare the rows, the companion
 * bytes, the amount read and the error texts. Failure cases also check that no companion file was
 * written, because callers rely on a failed scan leaving the data folder alone.
 */
#include "index/archive_scan.h"

#include <gtest/gtest.h>

#include "index/name_hash.h"
#include "platform/testing/sized_files.h"
#include "index/synthetic_game.h"
#include "platform/testing/memory_files.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

const GameFiles kGame = GameFiles::OfGameRoot("G:\\FIFA 10\\");
const std::string kData = kGame.DataFolder();
const std::string kBescene = "D:/cod/ReleasePC/PS2/pc/obj/compressed/bescene.cs";

// The offset 0x1000 is arbitrary: DeriveEntry gets the data separately and uses the offset only in
// error messages.
BigEntry Entry(std::string name, std::uint32_t size) { return BigEntry{0x1000, size, std::move(name)}; }

// The index size as the command line shows it: all four bytes of a table
// size, the three the index holds of any other, least significant first.
std::string SizeText(const ScannedEntry& e) {
  return LittleEndianHex(e.size, e.sizeSource == IndexSizeSource::Table ? 4 : 3);
}

// The table size stands unless the first two bytes are exactly 10 FB. The near misses 10 FA and 11
// FB carry the same size bytes as the real header, so a loose signature test would return 0x1234
// instead of 99.
TEST(DeriveEntry, SizeAndPackedFromTableAndCompressionHeader) {
  struct Case {
    const char* what;
    std::uint32_t dataSize;
    Bytes data;
    std::uint32_t size;
    IndexSizeSource source;
    bool packed;
  } cases[] = {
      {"empty entry, data not looked at", 0, {}, 0, IndexSizeSource::Table, false},
      {"plain data", 334, {0x41, 0x42, 0x43}, 334, IndexSizeSource::Table, false},
      {"RefPack header", 99, {0x10, 0xFB, 0x00, 0x12, 0x34}, 0x1234, IndexSizeSource::CompressionHeader, true},
      {"10 FA is not the signature", 99, {0x10, 0xFA, 0x00, 0x12, 0x34}, 99, IndexSizeSource::Table, false},
      {"11 FB is not the signature", 99, {0x11, 0xFB, 0x00, 0x12, 0x34}, 99, IndexSizeSource::Table, false},
      {"plain data needs only two bytes", 7, {0x10, 0x00}, 7, IndexSizeSource::Table, false},
      {"16 MiB + 16: all 32 bits kept", 0x01000010, {0, 0}, 0x01000010, IndexSizeSource::Table, false},
  };
  for (const auto& c : cases) {
    auto e = DeriveEntry(Entry("plain.o", c.dataSize), 0, c.data);
    ASSERT_TRUE(e.ok()) << c.what << ": " << e.error().message;
    EXPECT_EQ(e->size, c.size) << c.what;
    EXPECT_EQ(e->sizeSource, c.source) << c.what;
    EXPECT_EQ(e->packed, c.packed) << c.what;
    EXPECT_EQ(e->hash, HashValue("plain.o"));
  }
  // These two sit one byte below each minimum: a non-empty entry needs two bytes to test the
  // signature, and a signature needs all five header bytes to give a size.
  EXPECT_FALSE(DeriveEntry(Entry("a", 9), 0, Bytes{0x10}).ok());
  EXPECT_FALSE(DeriveEntry(Entry("a", 9), 0, Bytes{0x10, 0xFB, 0x00, 0x12}).ok());
}

// Sizes are compared as text in the rule table's own form, so an expected value can be matched
// with its rule by eye. The packed data declares 0x1234, which shows as "341200" wherever no rule
// replaces it.
TEST(DeriveEntry, SizeOverrideRulesApplyInOrder) {
  Bytes packed = synth::RefPackData(0x1234);
  Bytes plain{1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    const Bytes& data;
    const char* sizeText;
    bool packed;
  } cases[] = {
      {"m228__morph_target.o", packed, "40732A", true},  // rule 1, then rule 3
      {"m228__morph_base.o", plain, "109E08", false},
      {"m228_other", plain, "109E08", false},
      {"m43__2_0_1.o", packed, "904900", true},  // rule 11, then rule 18
      {"m43_zzz.o", plain, "604400", false},
      {"m43__1_0_0.o.extra", plain, "904900", false},
      {"setplays.big", packed, "E57300", false},
      {"script.bin", packed, "073A00", false},
      {"m723__1_2_0.o", plain, "F04300", false},
      {"m723__9_9_9.o", packed, "341200", true},  // no general rule for m723
      {"M228__morph_base.o", plain, "05000000", false},  // case counts
  };
  // The stored size is 5 for each case. It shows only in the last one, where the capital M matches
  // no rule and the table size is printed with four bytes.
  for (const auto& c : cases) {
    auto e = DeriveEntry(Entry(c.name, 5), 0, c.data);
    ASSERT_TRUE(e.ok()) << c.name;
    EXPECT_EQ(SizeText(*e), c.sizeText) << c.name;
    EXPECT_EQ(e->packed, c.packed) << c.name;
  }
}

struct ScanFixture : ::testing::Test {
  MemoryFileSystem fs;
  void PutArchive(const std::string& name, const Bytes& bytes) { fs.Put(kData + "\\" + name, bytes); }
  // Gives empty bytes when the file does not exist, so a caller that must tell a missing file from
  // an empty one has to use fs.Exists.
  Bytes Companion(const std::string& name) {
    const Bytes* b = fs.Get(kData + "\\" + name);
    return b ? *b : Bytes{};
  }
};

// One archive covers the four ways a row gets its size: from a compression header, from the table,
// as an empty entry and from an override rule. The stale file and stale rows set up beforehand
// must both disappear.
TEST_F(ScanFixture, RowsAndCompanionFile) {
  Bytes archive = synth::MakeArchive({{"abc", synth::RefPackData(0x1234)},
                                      {kBescene, Bytes(334, 7)},
                                      {"nothing.o", {}},
                                      {"setplays.big", synth::RefPackData(0x999)}});
  PutArchive(kArchiveName, archive);
  // The new file has 48 bytes, so writing over the old 500 in place would leave 452 old bytes
  // behind and fail the size check below.
  fs.Put(kGame.CompanionPath(), Bytes(500, 0xEE));  // a longer old companion file
  // Three leftover rows show that the table is replaced and not appended to: the result must have
  // four rows, not seven.
  ScannedEntries table(3, ScannedEntry{"old", 1, 2, IndexSizeSource::Table, true});
  auto n = ScanArchiveAndWriteCompanion(fs, kData, kArchiveName, table);
  ASSERT_TRUE(n.ok()) << n.error().message;
  EXPECT_EQ(*n, 4);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], (ScannedEntry{"abc", 0x545C6BC8, 0x1234, IndexSizeSource::CompressionHeader, true}));
  // The row keeps the hash of the name itself. The fixed hash for this name is put in later, by
  // EncodeRecord, and must not show up here.
  EXPECT_EQ(table[1], (ScannedEntry{kBescene, 0xE833ADC4, 334, IndexSizeSource::Table, false}));
  EXPECT_EQ(table[2], (ScannedEntry{"nothing.o", HashValue("nothing.o"), 0, IndexSizeSource::Table, false}));
  // The header declares 0x999 and marks the entry packed; the "setplays.big" rule replaces the
  // size with 0x73E5 and clears the mark.
  EXPECT_EQ(table[3], (ScannedEntry{"setplays.big", HashValue("setplays.big"), 0x73E5, IndexSizeSource::Override, false}));

  Bytes bh = Companion(kCompanionName);
  ASSERT_EQ(bh.size(), 16u + 8 * 4);
  EXPECT_EQ(Bytes(bh.begin(), bh.begin() + 16),
            (Bytes{'B', 'I', 'N', 'F', 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 48}));
  // Each entry's offset and size fields, copied big-endian from the table.
  std::size_t at = 16;
  // Companion pairs are 8 bytes apart, while archive entries vary with their names, so two
  // positions are kept. After "abc" the archive position moves from 16 by 8 + 3 + 1 to 28, and the
  // companion position from 16 to 24.
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(Bytes(bh.begin() + 16 + 8 * static_cast<long>(k), bh.begin() + 24 + 8 * static_cast<long>(k)),
              Bytes(archive.begin() + static_cast<long>(at), archive.begin() + static_cast<long>(at) + 8))
        << k;
    at += 8 + table[k].name.size() + 1;
  }

  // A second scan gives the same rows and file.
  ScannedEntries again;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, kArchiveName, again).ok());
  EXPECT_EQ(again, table);
  EXPECT_EQ(Companion(kCompanionName), bh);
}

// With no entries the companion is the bare header, and both length fields count that header: 16,
// not 0.
TEST_F(ScanFixture, EmptyArchiveGetsSixteenByteCompanion) {
  PutArchive("zdata_07.big", synth::MakeArchive({}));
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "zdata_07.big", table).ok());
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(Companion("zdata_07.bh"), (Bytes{'B', 'I', 'N', 'F', 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}));
}

TEST_F(ScanFixture, CompanionLengthLimitIs8189Entries) {
  std::vector<BigEntry> rows;
  // Entries of size 0 need no data behind them, so a table alone makes a full archive for the
  // scan.
  for (int k = 0; k < 8189; ++k) rows.push_back({0, 0, "f" + std::to_string(k)});
  PutArchive("full.big", synth::MakeArchiveHead(rows, 0));
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, "full.big", table).ok());
  Bytes bh = Companion("full.bh");
  ASSERT_EQ(bh.size(), 65528u);
  // 65528 is 0xFFF8: stored as F8 FF in the little-endian field at byte 4 and as FF F8 in the
  // big-endian field at byte 14.
  EXPECT_EQ((std::vector<int>{bh[4], bh[5], bh[14], bh[15]}), (std::vector<int>{0xF8, 0xFF, 0xFF, 0xF8}));

  // One more entry would wrap the length fields: refused, nothing written.
  rows.push_back({0, 0, "one_too_many"});
  PutArchive("over.big", synth::MakeArchiveHead(rows, 0));
  // The successful scan above has written its file, so the counter is reset to count only the
  // refused one.
  fs.writes = 0;
  auto over = ScanArchiveAndWriteCompanion(fs, kData, "over.big", table);
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().message.find("over.big: the archive has 8190 entries, more than the 8189"),
            std::string::npos)
      << over.error().message;
  EXPECT_EQ(fs.writes, 0);
  EXPECT_FALSE(fs.Exists(kData + "\\over.bh"));
}

// The upper limit is far below the size of one 256 KiB file, so reading even a single entry whole
// would break it. The lower limit shows that the reads were counted at all.
TEST_F(ScanFixture, ReadsOnlyHeaderTableAndFirstBytesOfData) {
  std::vector<synth::ArchiveFile> files;
  for (int k = 0; k < 8; ++k) files.push_back({"file" + std::to_string(k) + ".o", Bytes(256 * 1024, 0x33)});
  files.push_back({"empty.o", {}});
  Bytes archive = synth::MakeArchive(files);
  PutArchive(kArchiveName, archive);
  fs.bytesRead = 0;
  ScannedEntries table;
  ASSERT_TRUE(ScanArchiveAndWriteCompanion(fs, kData, kArchiveName, table).ok());
  EXPECT_EQ(table.size(), 9u);
  // The 2 MiB archive's header, a table of about 150 bytes and 5 bytes of each
  // of the 8 non-empty entries.
  EXPECT_LT(fs.bytesRead, 1000u);
  EXPECT_GE(fs.bytesRead, 16u + 150 + 8 * 5);
}

// The scan sees the archive followed by one zero byte; reads further fail.
TEST_F(ScanFixture, OneBytePastTheEndReadsAsZero) {
  struct Case {
    const char* what;
    Bytes tail;              // data at the end of the archive
    std::uint32_t backFromEnd;  // dataOffset = archive size - this (may be negative)
    bool ok;
    bool packed;
  } cases[] = {
      {"last byte 0x10, next reads as zero", {0x10}, 1, true, false},
      {"data starting at the end: 0 then past", {}, 0, false, false},
      {"compression header cut after signature", {0x10, 0xFB}, 2, false, false},
      {"compression header whose last size byte is the padding", {0x10, 0xFB, 0x00, 0x12}, 4, true, true},
      {"offset past the padding byte", {}, static_cast<std::uint32_t>(-1), false, false},
  };
  for (const auto& c : cases) {
    Bytes head = synth::MakeArchiveHead({{0, 9, "entry.o"}}, 0);
    Bytes archive = head;
    archive.insert(archive.end(), c.tail.begin(), c.tail.end());
    // Byte 16 holds the first entry's offset field, which can be filled in only now that the
    // archive's length is known. For the last case the unsigned subtraction of -1 wraps round and
    // gives the length plus one.
    StoreU32BE(archive.data() + 16, static_cast<std::uint32_t>(archive.size()) - c.backFromEnd);
    // Each case gets its own file system, so a companion file from an earlier case cannot upset
    // the check that none exists.
    MemoryFileSystem mfs;
    mfs.Put(kData + "\\a.big", archive);
    ScannedEntries table;
    auto n = ScanArchiveAndWriteCompanion(mfs, kData, "a.big", table);
    // This must be an ASSERT: table[0] is read below and exists only after a successful scan.
    ASSERT_EQ(n.ok(), c.ok) << c.what << (n.ok() ? "" : ": " + n.error().message);
    if (c.ok) {
      EXPECT_EQ(table[0].packed, c.packed) << c.what;
    } else {
      EXPECT_NE(n.error().message.find("a.big: table of contents entry 0 (entry.o)"), std::string::npos)
          << c.what << ": " << n.error().message;
      EXPECT_FALSE(mfs.Exists(kData + "\\a.bh")) << c.what;
    }
  }
}

// Each case spoils one thing and expects both the full archive path and its own message, so a
// failure for another reason does not pass unnoticed. The write counter must stay at 0, which also
// rules out a leftover temporary file.
TEST(ScanArchiveAndWriteCompanion, MalformedArchivesFailNamingTheFileAndWriteNothing) {
  std::string name102(102, 'n');
  Bytes good = synth::MakeArchive({{"a.o", Bytes(10, 1)}, {"b.o", Bytes(10, 2)}});
  Bytes countTooHigh = good;
  // The archive really holds two entries; only the count in its header is raised, so the refusal
  // has to come from the count.
  StoreU16BE(countTooHigh.data() + 10, 40000);
  // Entry 1 starts at 0x1C, or 28: the 16-byte header, then 8 number bytes, "a.o" and its closing
  // zero for entry 0.
  Bytes tocPastEnd = synth::MakeArchiveHead({{0, 0, "a.o"}, {0, 0, "b.o"}}, 0);
  tocPastEnd.resize(tocPastEnd.size() - 6);  // two bytes short even with the padding zero
  Bytes longName = synth::MakeArchive({{std::string(103, 'L'), Bytes(4, 1)}});
  struct Case {
    const char* what;
    Bytes archive;
    std::uint64_t reportedSize;  // 0: real size
    const char* message;
  } cases[] = {
      {"count beyond 32767", countTooHigh, 0, "the header counts 40000 entries, more than the 32767"},
      {"table past the end", tocPastEnd, 0, "entry 1 at 0x1C runs past the end of the archive"},
      {"name too long", longName, 0, "has a name longer than 102 characters"},
      {"2 GiB archive", good, 0x80000000u, "is 2147483648 bytes long: archives of 2 GiB or more"},
      {"header cut off", Bytes(good.begin(), good.begin() + 10), 0, "the archive header is cut off"},
  };
  for (const auto& c : cases) {
    SizedFileSystem fs;
    fs.mem.Put(kGame.ArchivePath(), c.archive);
    // The file system reports this length in place of the real one, so the 2 GiB limit is tested
    // with an archive of a few dozen bytes.
    if (c.reportedSize) fs.sizes[kGame.ArchivePath()] = c.reportedSize;
    ScannedEntries table;
    auto n = ScanArchiveAndWriteCompanion(fs, kData, kArchiveName, table);
    ASSERT_FALSE(n.ok()) << c.what;
    EXPECT_NE(n.error().message.find(kData + "\\zdata_04.big"), std::string::npos) << n.error().message;
    EXPECT_NE(n.error().message.find(c.message), std::string::npos) << c.what << ": " << n.error().message;
    EXPECT_EQ(fs.mem.writes, 0) << c.what;
  }
  MemoryFileSystem fs;
  ScannedEntries table;
  // The first name has no file behind it and the second points out of the data folder; both must
  // come back as errors.
  EXPECT_FALSE(ScanArchiveAndWriteCompanion(fs, kData, "missing.big", table).ok());
  EXPECT_FALSE(ScanArchiveAndWriteCompanion(fs, kData, "..\\zdata_04.big", table).ok());
}

}  // namespace
}  // namespace tarvex
