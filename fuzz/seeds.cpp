/*
 * Builds the starting inputs of the fuzz harnesses from the shared fixtures and from small
 * hand-written texts. Each builder returns one list of byte strings, mixing well-formed input with
 * cut, empty or odd input. Where an input holds several files, JoinChunks packs them with their
 * lengths, the form SplitChunks takes apart again. AllSeeds gathers the lists under harness names,
 * and the replay program looks its own name up there and runs the list in order.
 */
#include "fuzz/seeds.h"

#include "formats/fsh/fsh.h"
#include "formats/refpack/refpack.h"
#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "formats/pictures/picture_codec.h"
#include "layout/game_files.h"
#include "recovery/kept_ranges.h"

namespace tarvex::fuzz {

namespace {

std::vector<Bytes> IndexSeeds() {
  Bytes cut = SampleIndex();
  // Only one byte from kFatTotalOffset on is kept, so there are no records at all.
  cut.resize(kFatTotalOffset + 1);
  Bytes longName = SampleIndex();
  // Forty bytes without a zero among them, written from where slot 5 starts, so no terminator is
  // found within that stretch.
  for (std::size_t i = 0; i < 40; ++i) longName[kFatSlotBase + kFatSlotSize * 5 + i] = 'x';
  return {SampleIndex(),
          SampleIndex({{5, "missing.big"}, {6, "tiny.big"}, {7, "locked.big"}, {98, "zdata_01.big"}}),
          synth::MakeFatIndex({}, {}),
          cut,
          longName};
}

std::vector<Bytes> ArchiveSeeds() {
  std::vector<Bytes> seeds;
  for (const auto& a : SampleArchives()) seeds.push_back(a.data);
  seeds.push_back(synth::MakeArchive({}));
  // One name is 102 characters long and the other a single one; the second entry's data is
  // RefPack.
  seeds.push_back(synth::MakeArchive({{std::string(102, 'n'), Bytes(3, 1)}, {"a", synth::RefPackData(7, 5)}}));
  // An entry whose data lies at the very end, with a cut-off RefPack header.
  Bytes end = synth::MakeArchive({{"last.o", Bytes{0x10, 0xFB, 0x01}}});
  seeds.push_back(end);
  return seeds;
}

std::vector<Bytes> QuickBuildSeeds() {
  const auto archives = SampleArchives();
  // The fixture list has another order than the harness: zdata_04.big is item 2 here but must be
  // the chunk right after the index. These references point into `archives`, which has to outlive
  // them.
  const Bytes& z04 = archives[2].data;
  const Bytes& z01 = archives[0].data;
  const Bytes& z02 = archives[1].data;
  // zdata_04.big after an import that added two entries.
  auto grown = SampleFiles("zdata_04", 6);
  Bytes z04grown = synth::MakeArchive(grown);
  // An index without records for zdata_04.big yet.
  std::vector<FatEntry> records;
  for (int slot : {1, 2}) {
    auto g = synth::MakeGroup(slot, slot == 1 ? 5 : 3);
    records.insert(records.end(), g.begin(), g.end());
  }
  // Slot 3 names the archive but no record belongs to it, so the build has to add the whole group
  // instead of replacing one.
  Bytes noGroup = synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_02.big"}, {3, kArchiveName}}, records);
  // In the fifth chunk the first byte counts writes, copies and renames from zero: 0 fails the
  // first of them, 3 the fourth. The second byte is used only when the failing one is a write.
  return {JoinChunks({SampleIndex(), z04, z01, z02}),
          JoinChunks({SampleIndex(), z04grown, z01, z02}),
          JoinChunks({noGroup, z04, z01, z02}),
          JoinChunks({SampleIndex({{4, "zdata_03.big"}}), z04, z01}),  // slot 2's archive missing
          JoinChunks({SampleIndex(), synth::MakeArchive({}), z01, z02}),
          // Faults: the companion file's write stores 5 bytes; the second
          // rename (the backup's) fails.
          JoinChunks({SampleIndex(), z04, z01, z02, Bytes{0, 5}}),
          JoinChunks({SampleIndex(), z04, z01, z02, Bytes{3, 0}})};
}

std::vector<Bytes> PlayerSeeds() {
  // Beside plain lines it has a name repeated in capitals, lines with too few or too many fields,
  // an empty line and a bare LF, which does not end a line here.
  const std::string list =
      "Marco Rossi,175,1001\r\nPaolo Bianchi,12,1002\r\n\xD6zil,187,1003\r\no'brien,-3,1004\r\n"
      "MARCO ROSSI,175,1001\r\nJoe\r\nNoPlayerId,9\r\n\r\nZ-a,1,2,extra\r\nlone\nline,4,5\r\n";
  // An empty text still gets its four length bytes, so the last seed counts as two chunks and
  // reaches the harness's check for an empty list.
  return {JoinChunks({TextBytes("175"), TextBytes(list)}),
          JoinChunks({TextBytes(""), TextBytes(list)}),
          JoinChunks({TextBytes("o,1"), TextBytes("a,1,2\rb\r\n\n")}),
          JoinChunks({TextBytes("x"), TextBytes("")})};
}

std::vector<Bytes> PlayerTableSeeds() {
  // Player 1003 has a first name id, 9, that the names table lacks, and its row ends in a bare LF.
  const Bytes players = TextBytes(
      "playerid\tfirstnameid\tlastnameid\tcommonnameid\tshoetypecode\r\n1001\t1\t2\t0\t175\r\n1002\t3\t4\t5\t12\r\n"
      "1003\t9\t2\t0\t-3\n");
  // Name 4 holds a comma, the character that separates the fields of id.txt.
  const Bytes names = TextBytes("nameid\tname\r\n1\tMarco\r\n2\tRossi\r\n3\tPaolo\r\n4\tBian,chi\r\n5\t\xD6zil\r\n");
  return {JoinChunks({Bytes{0}, players, names}), JoinChunks({Bytes{7}, players, names}),
          JoinChunks({Bytes{3}, TextBytes("playerid\r\n1\r\n"), names}),
          JoinChunks({Bytes{0}, players, TextBytes("nameid\tname\r\n1\t2\t3\r\n")})};
}

std::vector<Bytes> BootFileNameSeeds() {
  // Besides plain names there are a leading zero, a minus zero, a number too large for a signed
  // 64-bit integer, and an extension with nothing before it.
  return {TextBytes("175.png"), TextBytes("t20__175.fsh"), TextBytes("boot 175.PNG"), TextBytes("boot_-12.bmp"),
          TextBytes("0175.png"), TextBytes("175 (1).png"), TextBytes("-0.png"), TextBytes("99999999999999999999.png"),
          TextBytes(".png")};
}

std::vector<Bytes> NameStampSeeds() {
  // The fill's first byte modulo 64 sets the extra template length: 0x3F gives 63, the most
  // possible. The last seed has no second chunk, so the name itself is the fill.
  return {JoinChunks({TextBytes("t20__175.fsh"), TextBytes("FSH template bytes")}),
          JoinChunks({TextBytes(""), Bytes{0x3F}}), JoinChunks({TextBytes("t20__-12.fsh")})};
}

std::vector<Bytes> BannerSeeds() {
  return {TextBytes("728`90`Community`www.example.com!boots!index.php$id=3@x=1.jpg"),
          TextBytes("200`100`Tool`abcd.jpg"), TextBytes("100`50`short`ab.jpg"), TextBytes("wide`tall`x"),
          TextBytes("99999999999`1`a`..!a.jpg")};
}

std::vector<Bytes> AddedListSeeds() {
  // Covers a repeated name, an empty line, a path leading upwards, a Windows device name and a
  // last line without a line end.
  return {TextBytes("t20__300.fsh\r\nt20__301.fsh\r\n"), TextBytes("t20__300.fsh\nt20__300.fsh\n\n..\\x\nCON\nlast"),
          TextBytes(std::string(102, 'a') + "\n" + std::string(103, 'b'))};
}

std::vector<Bytes> ImportRecordSeeds() {
  // The third size is 2^64, one more than 64 bits can hold; the last record has no operation line.
  return {TextBytes("operation import\r\nsize 16777216\r\nmodified 133456789012345678\r\nboots 175 300\r\n"),
          TextBytes("operation restore\nsize 0\nmodified -1\nboots\n"),
          TextBytes("operation import\nsize 18446744073709551616\nmodified 1\n"), TextBytes("size 1\nmodified 2\n")};
}

std::vector<Bytes> KeptRangesSeeds() {
  KeptRanges kept;
  kept.firstImport = true;
  kept.before = {5000, MarkOfTable(TextBytes("BIGF table before"))};
  kept.after = {9000, MarkOfTable(TextBytes("BIGF table after"))};
  // Ranges must be in order, not overlap and stay inside the old size: the first ends at 17, the
  // second runs from 4000 to 4040, below 5000.
  kept.ranges = {{0, TextBytes("the table's space")}, {4000, Bytes(40, 7)}};
  kept.tables = {TextBytes("BIGF table stored"), TextBytes("BIGF table after")};
  KeptRanges none;
  // A copy, so that clearing its lists leaves `kept` as it was for the seeds encoded from it.
  KeptRanges other = kept;
  other.ranges.clear();
  other.tables.clear();
  other.otherLayout = true;
  KeptRanges older = kept;
  older.version = 1;
  return {EncodeKeptRanges(kept), EncodeKeptRanges(none), EncodeKeptRanges(other), EncodeKeptRanges(older)};
}

// A limit (16-bit), the bytes to add (16-bit), then a log.
std::vector<Bytes> RunLogSeeds() {
  // The gfxpak line is what the harness's LastToolLine call searches for; its reason contains a
  // further colon.
  const std::string log =
      "== 2026-12-15 18:34:18Z import 175 300\r\ncheck game files: free to write\r\n"
      "gfxpak: ..\\texture\\300.png: not a PNG or BMP picture\r\nshown: Import failed: x\r\n"
      "== 2026-12-15 18:40:00Z restore all\r\n 300: removed\r\nshown: Boots Restored\r\n";
  Bytes fits = TextBytes(std::string("\xff\x7f\x10\x00") + log);
  Bytes trims = TextBytes(std::string("\x90\x00\x08\x00") + log);
  Bytes cuts = TextBytes(std::string("\x30\x00\x00\x00") + log);
  return {fits, trims, cuts};
}

// Small pictures with a little of everything: gradients, flat areas and
// transparency.
RgbaImage Picture(int width, int height, bool alpha) {
  RgbaImage p{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = &p.rgba[4 * (std::size_t(y) * std::size_t(width) + std::size_t(x))];
      px[0] = static_cast<std::uint8_t>(x * 32);
      // Wraps past 255: row 7 gives 280, stored as 24.
      px[1] = static_cast<std::uint8_t>(y * 40);
      px[2] = static_cast<std::uint8_t>(x < width / 2 ? 200 : 10);
      // With alpha, the first row and column are fully transparent, and the product wraps: x = y =
      // 4 gives 256, stored as 0.
      px[3] = alpha ? static_cast<std::uint8_t>(x * y * 16) : 255;
    }
  return p;
}

Bytes Repetitive(std::size_t n) {
  Bytes b(n);
  // A pattern of period 13 gives the compressor matches, and every seventh byte breaks it: byte 14
  // is 14, byte 15 is 2, byte 259 is 3.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 7 == 0 ? i : i % 13);
  return b;
}

std::vector<Bytes> RefPackSeeds() {
  std::vector<Bytes> seeds;
  for (const Bytes& data : {Repetitive(300), TextBytes("boots boots boots boots"), Bytes{}, Bytes(2000, 0)})
    if (auto packed = RefPackCompress(data)) seeds.push_back(*packed);
  return seeds;
}

std::vector<Bytes> RoundTripSeeds() {
  std::vector<Bytes> seeds;
  for (const Bytes& data : {Repetitive(600), TextBytes("t20__175.fsh t20__187.fsh"), Bytes(70000, 3)}) {
    // The harness turns these three bytes into maxChain 17, lazyBelow 8 and niceLength 243.
    Bytes seed{16, 8, 60};
    seed.insert(seed.end(), data.begin(), data.end());
    seeds.push_back(seed);
  }
  return seeds;
}

std::vector<Bytes> FshSeeds() {
  std::vector<Bytes> seeds;
  for (std::uint8_t format : {kFshDxt1, kFshDxt3, kFsh8888, kFsh888, kFsh565, kFsh1555, kFsh4444}) {
    const bool alpha = format == kFshDxt3 || format == kFsh8888 || format == kFsh4444;
    // The tag and both names have four characters because the harness writes a collection again
    // only then. Only the DXT1 entry asks for mipmaps, two of them.
    auto file = WriteFsh("G264", {{"clet", format, Picture(8, 8, alpha), format == kFshDxt1 ? 2 : 0, {"stamp 22904CA2"}},
                                  {"abcd", kFsh8888, Picture(3, 2, true), 0, {}}});
    if (file) seeds.push_back(*file);
  }
  return seeds;
}

std::vector<Bytes> BigUpdateSeeds() {
  const Bytes archive = SampleArchives()[2].data;
  const Bytes none{255};
  // The last seed gives the name "a" twice with different content.
  return {JoinChunks({archive, none, TextBytes("t20__175.fsh\npackage one"), TextBytes("new.fsh\nsecond")}),
          JoinChunks({archive, Bytes{1}, TextBytes("zdata_040.o\nreplaced"), TextBytes("x\n")}),
          JoinChunks({synth::MakeArchive({}), Bytes{0}, TextBytes("a\n12345")}),
          JoinChunks({archive, none, TextBytes("a\n1"), TextBytes("a\n22")})};
}

// The BMP's rows take 2 * 3 = 6 bytes, padded to 8, so 54 header bytes and 16 pixel bytes make the
// 70 its header declares.
std::vector<Bytes> PictureSeeds() {
  // A 2 x 2 BMP, 24 bits per pixel, rows padded to 4 bytes.
  Bytes bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
               0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
               0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  return {EncodePng(Picture(4, 4, false)), EncodePng(Picture(5, 3, true)), bmp};
}

}  // namespace

// The keys must match TARVEX_HARNESS exactly: a replay that finds no entry under its name ends
// with an error.
std::map<std::string, std::vector<Bytes>> AllSeeds() {
  return {{"fat_index_fuzz", IndexSeeds()},
          {"archive_toc_fuzz", ArchiveSeeds()},
          {"quick_build_fuzz", QuickBuildSeeds()},
          {"player_list_fuzz", PlayerSeeds()},
          {"banner_name_fuzz", BannerSeeds()},
          {"refpack_fuzz", RefPackSeeds()},
          {"refpack_roundtrip_fuzz", RoundTripSeeds()},
          {"fsh_fuzz", FshSeeds()},
          {"big_update_fuzz", BigUpdateSeeds()},
          {"picture_fuzz", PictureSeeds()},
          {"added_list_fuzz", AddedListSeeds()},
          {"import_record_fuzz", ImportRecordSeeds()},
          {"kept_ranges_fuzz", KeptRangesSeeds()},
          {"run_log_fuzz", RunLogSeeds()},
          {"player_table_fuzz", PlayerTableSeeds()},
          {"boot_file_name_fuzz", BootFileNameSeeds()},
          {"name_stamp_fuzz", NameStampSeeds()}};
}

}  // namespace tarvex::fuzz
