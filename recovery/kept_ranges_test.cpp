// Keeping what an archive update overwrites, and putting it back.
#include "recovery/kept_ranges.h"

#include <gtest/gtest.h>

#include "formats/big/big_builder.h"
#include "formats/big/big_update.h"
#include "formats/big/testing/memory_archive.h"
#include "recovery/testing/kept_game.h"

namespace tarvex {
namespace {

using kept_game::Filled;

// An archive whose second entry was taken out of the table: its data is a
// gap that a package of its size or less fills.
Bytes ArchiveWithGap() {
  // The table goes from four entries to three while the 5000 bytes of gap.o stay in the file with
  // no entry. A package of 4000 bytes does not fit the 900 bytes t20__175.fsh had, but it fits
  // there.
  MemoryArchiveFile file(synth::MakeArchive(
      {{"a.o", Filled(300, 1)}, {"gap.o", Filled(5000, 2)}, {"t20__175.fsh", Filled(900, 3)}, {"z.o", Filled(60, 4)}}));
  EXPECT_TRUE(RemoveBigEntries(file, {"gap.o"}, "gap").ok());
  return file.data;
}

// For each kind of update: every byte of the old archive that the update
// changes lies in a kept range, and putting the ranges back with the old
// size gives the old archive to the byte.
TEST(KeptRanges, CoverEveryOverwrittenByteAndPutTheArchiveBack) {
  // No entry was taken out here, so there is no such hole to fill. a.o comes first and is small: a
  // table that grows by two names needs that one entry moved, which is the 1 in the second case.
  const Bytes tight = synth::MakeArchive(
      {{"a.o", Filled(40, 1)}, {"t20__175.fsh", Filled(900, 2)}, {"b.o", Filled(3000, 3)}, {"c.o", Filled(20, 4)}});
  const struct {
    const char* name;
    Bytes archive;
    std::vector<BigPackage> packages;
    std::size_t moves;  // entries moved out of the table's way
  } cases[] = {
      {"a package replaced", tight, {{"t20__175.fsh", Filled(800, 9)}}, 0},
      {"new names: the table grows over the first entries", tight,
       {{"t20__300.fsh", Filled(70, 8)}, {"t20__301.fsh", Filled(70, 7)}}, 1},
      {"a package into a gap", ArchiveWithGap(), {{"t20__175.fsh", Filled(4000, 6)}}, 0},
      {"nothing stored: the table alone", tight, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryArchiveFile file(c.archive);
    // UpdateBigArchive below takes the packages, not this plan, so the test relies on both
    // arriving at the same plan. That is why the plan is made while the file is still the old
    // archive.
    auto plan = PlanBigUpdate(file, c.packages, "zdata_04.big");
    ASSERT_TRUE(plan.ok()) << plan.error().message;
    EXPECT_EQ(plan->moves.size(), c.moves);
    const std::vector<ByteRange> ranges = OverwrittenRanges(*plan, c.archive.size());
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().offset, 0u) << "the table's space comes first";

    // Just the size before and the ranges are filled in, so the test also shows that PutRangesBack
    // does its work without the marks or the tables.
    KeptRanges kept;
    kept.before.size = c.archive.size();
    for (const ByteRange& r : ranges) {
      // Checked before the copy, as a range that ends past the old size would read beyond the
      // buffer.
      ASSERT_LE(r.offset + r.size, c.archive.size());
      kept.ranges.push_back({r.offset, Bytes(c.archive.begin() + r.offset, c.archive.begin() + r.offset + r.size)});
    }
    ASSERT_TRUE(UpdateBigArchive(file, c.packages, "zdata_04.big").ok());
    // The loop ends at the old size: bytes the update appends need no kept range, since setting
    // the size back cuts them off.
    for (std::size_t i = 0; i < c.archive.size(); ++i) {
      if (file.data[i] == c.archive[i]) continue;
      // The subtraction comes after i >= r.offset, so it cannot wrap. A range of 100 bytes at 50
      // covers bytes 50 to 149.
      const bool covered = std::any_of(ranges.begin(), ranges.end(),
                                       [&](const ByteRange& r) { return i >= r.offset && i - r.offset < r.size; });
      ASSERT_TRUE(covered) << "byte " << i << " changed outside the kept ranges";
    }
    ASSERT_TRUE(PutRangesBack(file, kept).ok());
    EXPECT_EQ(file.data, c.archive);
  }
}

TEST(KeptRanges, TheGapAStoredPackageFillsIsKept) {
  const Bytes archive = ArchiveWithGap();
  MemoryArchiveFile file(archive);
  auto plan = PlanBigUpdate(file, {{"t20__175.fsh", Filled(4000, 6)}}, "zdata_04.big");
  ASSERT_TRUE(plan.ok());
  ASSERT_EQ(plan->places.size(), 1u);
  // std::find compares whole ranges, so the kept one must be exactly the 4000 bytes the package
  // takes. The other 1000 bytes of the gap are not written over, and a range that included them
  // would not match.
  const ByteRange gap{plan->places[0].to, 4000};
  const auto ranges = OverwrittenRanges(*plan, archive.size());
  EXPECT_NE(std::find(ranges.begin(), ranges.end(), gap), ranges.end());
}

// The archive found at a repair, against the kept ranges of an update that
// adds two names (the table grows over the first entry, which moves).
TEST(KeptRanges, FindArchiveTellsATornWriteOfTheRunFromAnotherLayout) {
  const std::vector<synth::ArchiveFile> files = {
      {"a.o", Filled(40, 1)}, {"t20__175.fsh", Filled(900, 2)}, {"b.o", Filled(3000, 3)}};
  const Bytes old = synth::MakeArchive(files);
  const std::vector<BigPackage> packages = {{"t20__300.fsh", Filled(70, 8)}, {"t20__301.fsh", Filled(70, 7)}};
  MemoryArchiveFile planning(old);
  auto plan = PlanBigUpdate(planning, packages, "zdata_04.big");
  ASSERT_TRUE(plan.ok());
  const Bytes table = EncodeBigTable(plan->table);
  KeptRanges kept;
  MemoryArchiveFile reading(old);
  auto before = ReadArchiveState(reading, "old");
  ASSERT_TRUE(before.ok());
  kept.before = *before;
  // The state after is worked out from the plan, before anything is written. The encoded table has
  // to equal what UpdateBigArchive writes, or the new archive would not be found as After.
  kept.after = {plan->fileSize, MarkOfTable(table)};
  for (const ByteRange& r : OverwrittenRanges(*plan, old.size()))
    kept.ranges.push_back({r.offset, Bytes(old.begin() + r.offset, old.begin() + r.offset + r.size)});
  kept.tables = {table};

  MemoryArchiveFile updated(old);
  ASSERT_TRUE(UpdateBigArchive(updated, packages, "zdata_04.big").ok());
  Bytes torn = updated.data;
  // The first 100 bytes stay the new table's and the rest, up to its length, become the old
  // archive's again, as when a write from offset 0 stops early. This needs an encoded table longer
  // than 100 bytes.
  std::copy(old.begin() + 100, old.begin() + static_cast<std::ptrdiff_t>(table.size()), torn.begin() + 100);
  // The same three files in the opposite order give a table that reads whole but is neither the
  // old nor the planned one.
  std::vector<synth::ArchiveFile> reversed(files.rbegin(), files.rend());
  const Bytes otherLayout = synth::MakeArchive(reversed);
  Bytes zeroed = updated.data;
  // Zeros in bytes 16 to 39 are neither the old bytes nor the planned ones, and the table no
  // longer reads. With no tables to compare against, version 1 takes the same archive as torn.
  std::fill(zeroed.begin() + 16, zeroed.begin() + 40, std::uint8_t{0});

  KeptRanges v1 = kept;
  v1.version = 1;
  v1.tables.clear();
  // A restore writes two tables: the update's, then the one without the
  // entries it takes out; a stop may tear the second over the first.
  const Bytes without = EncodeBigTableWithout(plan->table, {"t20__301.fsh"});
  KeptRanges twoTables = kept;
  // The tables stand in the order they are written, and the mark after must be that of the last
  // one, so it changes along with the list.
  twoTables.tables = {table, without};
  twoTables.after.table = MarkOfTable(without);
  Bytes secondTorn = updated.data;
  // The file already holds the first table, and all but the last 40 bytes of the second go over
  // it. With both tables planned, the bytes are a mix the run can leave. With one planned they are
  // not, and since the table still reads, it counts as another layout.
  std::copy(without.begin(), without.end() - 40, secondTorn.begin());
  // The rows refer to the values above instead of copying them, so those must stay alive and
  // unchanged until the loop is done.
  const struct {
    const char* name;
    const KeptRanges& kept;
    const Bytes& archive;
    ArchiveFound found;
  } cases[] = {
      {"the old archive", kept, old, ArchiveFound::Before},
      {"the new archive", kept, updated.data, ArchiveFound::After},
      {"the new table torn after 100 bytes", kept, torn, ArchiveFound::Torn},
      {"another layout", kept, otherLayout, ArchiveFound::OtherLayout},
      {"bytes of neither, a table that does not read", kept, zeroed, ArchiveFound::Unreadable},
      {"the second of two tables torn", twoTables, secondTorn, ArchiveFound::Torn},
      {"the second table torn, one table planned", kept, secondTorn, ArchiveFound::OtherLayout},
      {"version 1: another layout", v1, otherLayout, ArchiveFound::OtherLayout},
      {"version 1: a table that does not read", v1, zeroed, ArchiveFound::Torn},
  };
  for (const auto& c : cases) {
    MemoryArchiveFile file(c.archive);
    auto found = FindArchive(file, c.kept, "zdata_04.big");
    ASSERT_TRUE(found.ok()) << c.name;
    EXPECT_EQ(*found, c.found) << c.name;
  }
}

// The ranges keep the format's rules: ascending, apart and inside the 5000 bytes before (the
// second ends at 3017). The 300-byte table is not the one the mark after was made from, so reading
// this back also shows that the parser does not compare them.
KeptRanges Sample() {
  KeptRanges kept;
  kept.firstImport = true;
  kept.before = {5000, MarkOfTable(Filled(100, 1))};
  kept.after = {7048, MarkOfTable(Filled(2048, 2))};
  kept.ranges = {{0, Filled(2048, 3)}, {3000, Filled(17, 4)}};
  kept.tables = {Filled(300, 5)};
  return kept;
}

TEST(KeptRanges, FileReadsBackWhatWasWritten) {
  const KeptRanges kept = Sample();
  auto back = ParseKeptRanges(EncodeKeptRanges(kept), "000001.ranges");
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_TRUE(back->firstImport);
  EXPECT_EQ(back->before, kept.before);
  EXPECT_EQ(back->after, kept.after);
  ASSERT_EQ(back->ranges.size(), 2u);
  EXPECT_EQ(back->ranges[1].offset, 3000u);
  EXPECT_EQ(back->ranges[1].data, kept.ranges[1].data);
  EXPECT_EQ(back->tables, kept.tables);
  EXPECT_EQ(back->version, kKeptRangesVersion);
  // 160 bytes of fields, 2048 and 17 of ranges, 300 of table and 32 of checksum make 2557.
  // KeptRangesFileBytes gets the ranges without their data, so a change to the layout has to be
  // made there as well as in the encoder.
  EXPECT_EQ(EncodeKeptRanges(kept).size(), KeptRangesFileBytes({{0, 2048}, {3000, 17}}, {Filled(300, 5)}));
}

// Written by Python's struct and hashlib from the format's description:
// first import, before 100 bytes with the table "BIGF", after 200 bytes
// with "BIGH", the ranges "abc" at 0 and "xy" at 50.
TEST(KeptRanges, AFileWrittenFromTheDescriptionReads) {
  const std::string hex =
      "54565852414e47450100000001000000640000000000000004000000000000006595ac717a739a28d3c6838817fea8ce"
      "4fd8427204bf7d07cd0cada8f245bf72c8000000000000000400000000000000107291029ca4dc3a6890024e7b35e46b"
      "acefd4acd13c0c1d5f8215097bff6b510200000000000000000000000300000000000000320000000000000002000000"
      "00000000616263787969a0772cc594bc2e5efb7b10dc9ddbea1fc8ec8e9d8f5e310e5c3de33c5bfbd0";
  Bytes file;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    file.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  auto kept = ParseKeptRanges(file, "python");
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_TRUE(kept->firstImport);
  // The expected digest is computed here and the file's was made by another SHA-256, so equality
  // checks the hashing as well as the place of the fields.
  EXPECT_EQ(kept->before, (ArchiveState{100, MarkOfTable(Bytes{'B', 'I', 'G', 'F'})}));
  EXPECT_EQ(kept->after, (ArchiveState{200, MarkOfTable(Bytes{'B', 'I', 'G', 'H'})}));
  ASSERT_EQ(kept->ranges.size(), 2u);
  EXPECT_EQ(kept->ranges[0].data, (Bytes{'a', 'b', 'c'}));
  EXPECT_EQ(kept->ranges[1].offset, 50u);
  EXPECT_EQ(kept->version, 1u);
  EXPECT_TRUE(kept->tables.empty());
  EXPECT_EQ(EncodeKeptRanges(*kept), file) << "a file of version 1 stays one";
}

// The same in version 2, with the tables "BIGX" and "BIGH" the run writes.
TEST(KeptRanges, AFileOfVersion2WrittenFromTheDescriptionReads) {
  const std::string hex =
      "54565852414e47450200000001000000640000000000000004000000000000006595ac717a739a28d3c6838817fea8ce"
      "4fd8427204bf7d07cd0cada8f245bf72c8000000000000000400000000000000107291029ca4dc3a6890024e7b35e46b"
      "acefd4acd13c0c1d5f8215097bff6b51020000000000000000000000030000000000000032000000000000000200000000"
      "000000020000000400000000000000040000000000000061626378794249475842494748e157eb9ea85bb91d208c04e865"
      "3372b9f46556e4045f6df0b0d9a7bc257c9955";
  Bytes file;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    file.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  auto kept = ParseKeptRanges(file, "python");
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept->version, 2u);
  EXPECT_FALSE(kept->otherLayout);
  ASSERT_EQ(kept->ranges.size(), 2u);
  EXPECT_EQ(kept->ranges[1].data, (Bytes{'x', 'y'}));
  EXPECT_EQ(kept->tables, (std::vector<Bytes>{{'B', 'I', 'G', 'X'}, {'B', 'I', 'G', 'H'}}));
  // The checksum is part of the comparison, so the encoder must write each field just where the
  // description puts it.
  EXPECT_EQ(EncodeKeptRanges(*kept), file);
}

TEST(KeptRanges, DamagedFilesAreRefused) {
  const Bytes good = EncodeKeptRanges(Sample());
  // Offsets: magic 0-7, version 8, flags 12, before 16, after 64, count 112,
  // ranges 116 (offset, length), table count 148, its length 152, data 160.
  const auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  // Flags 5 sets bit 2, which the format does not define; flags 2 says another layout although
  // ranges follow. Byte 153 turns the table's length from 300 (0x012C) into 4140 (0x102C), more
  // than the whole file. Byte 133 turns the second offset from 3000 (0x0BB8) into 184, inside the
  // first range of 2048 bytes.
  const struct {
    const char* name;
    // Bytes 115, 139 and 159 are the top bytes of the range count, the second offset and the
    // table's length, so a small value there makes a huge number. Byte 200 lies in the data of the
    // first range, where the checksum alone can notice a change.
    Bytes data;
    ErrorKind kind;
  } cases[] = {
      {"cut off", Bytes(good.begin(), good.end() - 1), ErrorKind::Truncated},
      {"cut to the head", Bytes(good.begin(), good.begin() + 40), ErrorKind::Truncated},
      {"not the magic", with(0, 'X'), ErrorKind::Malformed},
      {"a later version", with(8, 3), ErrorKind::Malformed},
      {"unknown flags", with(12, 5), ErrorKind::Malformed},
      {"ranges in a file of another layout", with(12, 2), ErrorKind::Malformed},
      {"a table count beyond the limit", with(148, 5), ErrorKind::OutOfLimits},
      {"a table longer than the file", with(153, 0x10), ErrorKind::Truncated},
      {"a table beyond the limit", with(159, 1), ErrorKind::OutOfLimits},
      {"a count beyond the file", with(115, 0x7f), ErrorKind::OutOfLimits},
      {"a range past the archive's end", with(139, 0x10), ErrorKind::Malformed},
      {"ranges out of order", with(133, 0), ErrorKind::Malformed},
      {"a byte of a range changed", with(200, good[200] ^ 1), ErrorKind::Malformed},
      {"the checksum changed", with(good.size() - 1, good.back() ^ 1), ErrorKind::Malformed},
  };
  for (const auto& c : cases) {
    auto parsed = ParseKeptRanges(c.data, "000001.ranges");
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed.error().kind, c.kind) << c.name << ": " << parsed.error().message;
  }
}

}  // namespace
}  // namespace tarvex
