#include "fuzz/seeds.h"

#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"

namespace tarvex::fuzz {

namespace {

std::vector<Bytes> IndexSeeds() {
  Bytes cut = SampleIndex();
  cut.resize(kFatTotalOffset + 1);
  Bytes longName = SampleIndex();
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
  seeds.push_back(synth::MakeArchive({{std::string(102, 'n'), Bytes(3, 1)}, {"a", synth::RefPackData(7, 5)}}));
  // An entry whose data lies at the very end, with a cut-off RefPack header.
  Bytes end = synth::MakeArchive({{"last.o", Bytes{0x10, 0xFB, 0x01}}});
  seeds.push_back(end);
  return seeds;
}

std::vector<Bytes> QuickBuildSeeds() {
  const auto archives = SampleArchives();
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
  Bytes noGroup = synth::MakeFatIndex({{1, "zdata_01.big"}, {2, "zdata_02.big"}, {3, "zdata_04.big"}}, records);
  return {JoinChunks({SampleIndex(), z04, z01, z02}),
          JoinChunks({SampleIndex(), z04grown, z01, z02}),
          JoinChunks({noGroup, z04, z01, z02}),
          JoinChunks({SampleIndex({{4, "zdata_03.big"}}), z04, z01}),  // slot 2's archive missing
          JoinChunks({SampleIndex(), synth::MakeArchive({}), z01, z02})};
}

std::vector<Bytes> PlayerSeeds() {
  const std::string list =
      "Marco Rossi,175,1001\r\nPaolo Bianchi,12,1002\r\n\xD6zil,187,1003\r\no'brien,-3,1004\r\n"
      "MARCO ROSSI,175,1001\r\nJoe\r\nNoPlayerId,9\r\n\r\nZ-a,1,2,extra\r\nlone\nline,4,5\r\n";
  return {JoinChunks({TextBytes("175"), TextBytes(list)}),
          JoinChunks({TextBytes(""), TextBytes(list)}),
          JoinChunks({TextBytes("o,1"), TextBytes("a,1,2\rb\r\n\n")}),
          JoinChunks({TextBytes("x"), TextBytes("")})};
}

std::vector<Bytes> BannerSeeds() {
  return {TextBytes("728`90`Community`www.example.com!boots!index.php$id=3@x=1.jpg"),
          TextBytes("200`100`Tool`abcd.jpg"), TextBytes("100`50`short`ab.jpg"), TextBytes("wide`tall`x"),
          TextBytes("99999999999`1`a`..!a.jpg")};
}

}  // namespace

std::map<std::string, std::vector<Bytes>> AllSeeds() {
  return {{"fat_index_fuzz", IndexSeeds()},
          {"archive_toc_fuzz", ArchiveSeeds()},
          {"quick_build_fuzz", QuickBuildSeeds()},
          {"player_list_fuzz", PlayerSeeds()},
          {"banner_name_fuzz", BannerSeeds()}};
}

}  // namespace tarvex::fuzz
