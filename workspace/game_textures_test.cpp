#include "workspace/game_textures.h"

#include <gtest/gtest.h>

#include "formats/big/big_builder.h"
#include "formats/fsh/fsh.h"
#include "formats/refpack/refpack.h"
#include "formats/pictures/picture_codec.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "workspace/testing/fake_workspace_view.h"
#include "workspace/workspace.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

const std::string kTool = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
const GameFiles kFiles = GameFiles::OfToolFolder(kTool);
const std::string kArchive = kFiles.ArchivePath();

// A boot package whose texture "clet" is one colour (exact in DXT1).
Bytes Package(std::uint32_t argb, const char* textureName = "clet") {
  RgbaImage picture{16, 16, {}};
  for (int i = 0; i < 16 * 16; ++i)
    picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                             static_cast<std::uint8_t>(argb), 255});
  auto fsh = WriteFsh("G264", {{textureName, kFshDxt1, picture, 0, {"stamp"}}});
  EXPECT_TRUE(fsh.ok());
  return *fsh;
}
Bytes Packed(const Bytes& data) { return *RefPackCompress(data); }

constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// The first pixel; 0 for no picture (or a fake picked one, which has none).
std::uint32_t Colour(const PictureRef& p) { return p && !p->pixels.empty() ? p->pixels[0] : 0; }

std::vector<std::uint32_t> Colours(const std::vector<GameTexture>& textures) {
  std::vector<std::uint32_t> out;
  for (const auto& t : textures) out.push_back(Colour(t.picture));
  return out;
}

TEST(GameTextures, ReadTheTableOnceAndOnlyThePagesPackages) {
  MemoryFileSystem fs;
  const Bytes filler(200000, 7);  // data of other entries, never read
  const Bytes red = Packed(Package(kRed)), blue = Package(kBlue);
  fs.Put(kArchive, synth::MakeArchive({{"m316__boots.o", filler},
                                       {PackageName("175"), red},
                                       {PackageName("-3"), blue},  // stored plain
                                       {"data/audio/crowd.bin", filler}}));
  const std::uint64_t tableBytes = 16 + (8 + 14) + (8 + 13) + (8 + 12) + (8 + 21);
  GameTextures game(fs, kArchive);

  auto page = game.ForBoots({"175", "176", "-3"});
  EXPECT_EQ(Colours(page), (std::vector<std::uint32_t>{kRed, 0, kBlue}));
  EXPECT_EQ(page[1].package, PackageName("176"));
  EXPECT_EQ(fs.bytesRead, tableBytes + red.size() + blue.size());

  // The next page overlaps this one: nothing read again, the table neither.
  fs.bytesRead = 0;
  EXPECT_EQ(Colours(game.ForBoots({"176", "-3", "177"})), (std::vector<std::uint32_t>{0, kBlue, 0}));
  EXPECT_EQ(fs.bytesRead, 0u);

  // An import changes the archive: its table is read again, and the package.
  const Bytes green = Packed(Package(kGreen));
  fs.Put(kArchive, synth::MakeArchive({{PackageName("-3"), blue}, {PackageName("177"), green}}));
  EXPECT_EQ(Colours(game.ForBoots({"177", "-3"})), (std::vector<std::uint32_t>{kGreen, kBlue}));
  EXPECT_EQ(fs.bytesRead, (16 + 8 + 12 + 8 + 13) + green.size() + blue.size());
}

TEST(GameTextures, WhatCannotBeReadGivesNoTexture) {
  const Bytes good = Packed(Package(kRed));
  Bytes cut = good;
  cut.resize(cut.size() / 2);
  struct Case {
    const char* what;
    Bytes stored;
  } cases[] = {
      {"compressed stream cut off", cut},
      {"no FSH", Packed(Bytes(5000, 'x'))},
      {"no texture clet", Packed(Package(kRed, "cle2"))},
      {"stored larger than a package may be", Bytes(kMaxGamePackageBytes + 1, 0)},
      {"empty entry", {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.Put(kArchive, synth::MakeArchive({{PackageName("175"), c.stored}, {PackageName("176"), good}}));
    GameTextures game(fs, kArchive);
    EXPECT_EQ(Colours(game.ForBoots({"175", "176"})), (std::vector<std::uint32_t>{0, kRed})) << c.what;
  }

  // No archive, or one whose table is broken: no textures at all.
  MemoryFileSystem fs;
  GameTextures game(fs, kArchive);
  EXPECT_EQ(Colours(game.ForBoots({"175"})), (std::vector<std::uint32_t>{0}));
  Bytes archive = synth::MakeArchive({{PackageName("175"), good}});
  archive.resize(20);
  fs.Put(kArchive, archive);
  EXPECT_EQ(Colours(game.ForBoots({"175"})), (std::vector<std::uint32_t>{0}));
  fs.Put(kArchive, synth::MakeArchive({{PackageName("175"), good}}));
  EXPECT_EQ(Colours(game.ForBoots({"175"})), (std::vector<std::uint32_t>{kRed}));
}

// The game finds a package by the hash of its exact name: another letter
// case or a folder names another file, which the slot does not show; of a
// name held twice the slot shows the first copy.
TEST(GameTextures, OnlyTheExactNameIsTheGamesPackage) {
  MemoryFileSystem fs;
  fs.Put(kArchive, synth::MakeArchive({{"T20__175.FSH", Package(kRed)},
                                       {"boots/t20__176.fsh", Package(kRed)},
                                       {PackageName("177"), Package(kGreen)},
                                       {PackageName("177"), Package(kBlue)}}));
  GameTextures game(fs, kArchive);
  EXPECT_EQ(Colours(game.ForBoots({"175", "176", "177"})), (std::vector<std::uint32_t>{0, 0, kGreen}));
}

// A slot is 88 pixels wide: a 256 x 256 texture is shown from a 128 x 128
// copy whose pixels are the means of 2 x 2 squares; smaller ones as they are.
TEST(GameTextures, LargeTexturesAreShownFromAHalvedCopy) {
  struct Case {
    int width, height, shownWidth, shownHeight;
  } cases[] = {{256, 256, 128, 128}, {512, 256, 256, 128}, {300, 200, 300, 200}, {16, 16, 16, 16}};
  for (const auto& c : cases) {
    RgbaImage checker{c.width, c.height, {}};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::uint8_t v = (x + y) % 2 ? 200 : 100;
        checker.rgba.insert(checker.rgba.end(), {v, static_cast<std::uint8_t>(v / 2), 0, 255});
      }
    auto package = WriteFsh("G264", {{"clet", kFsh8888, checker, 0, {}}});
    ASSERT_TRUE(package.ok());
    auto shown = GameTextureFromPackage(Packed(*package), PackageName("175"));
    ASSERT_TRUE(shown.ok()) << shown.error().message;
    EXPECT_EQ((*shown)->width, c.shownWidth);
    EXPECT_EQ((*shown)->height, c.shownHeight);
    const bool halved = c.shownWidth != c.width;
    EXPECT_EQ((*shown)->pixels.at(0), halved ? 0xFF964B00u : 0xFF643200u) << c.width << " x " << c.height;
  }
}

class SlotsWithGameTextures : public ::testing::Test {
 protected:
  SlotsWithGameTextures() {
    fs.AddFolder(kFiles.TextureFolder());
    fs.Put(kArchive, synth::MakeArchive({{PackageName("-17"), Packed(Package(kRed))},
                                         {PackageName("-16"), Packed(Package(kBlue))},
                                         {PackageName("-15"), Packed(Package(kGreen))}}));
    ws.SetTextureSize(256, 256);
  }
  MemoryFileSystem fs;
  DialogRecorder dialogs;
  FakeWorkspaceView view;
  GameTextures game{fs, kArchive};
  Workspace ws{{fs, dialogs, &game, {}, {}}, view, kTool};
};

TEST_F(SlotsWithGameTextures, APickedTextureWinsAndTheGamesIsMarked) {
  fs.Put(kFiles.TexturePath("-16"), TestPng(256, 256));      // picked
  fs.Put(kFiles.TexturePath("-15"), Bytes{'n', 'o', 'p', 'e'});  // picked, but no picture
  ws.FillDefaults();
  EXPECT_EQ(Colour(view.slots[0]), kRed);
  EXPECT_EQ(view.gameTooltips[0], "In the game now: t20__-17.fsh. Click to replace it.");
  EXPECT_NE(view.slots[1], nullptr);
  EXPECT_EQ(view.gameTooltips[1], "");
  EXPECT_EQ(view.slots[2], nullptr);  // a broken texture file is still the player's pick
  EXPECT_EQ(view.slots[3], nullptr);  // not in the game
  EXPECT_EQ(view.gameTooltips[3], "");
  EXPECT_TRUE(dialogs.messages.empty());

  // A cancelled pick leaves the game's texture as it was.
  ws.OnSlotClick(0);
  EXPECT_EQ(Colour(view.slots[0]), kRed);
  EXPECT_NE(view.gameTooltips[0], "");

  // Replacing it: the pick shows, unmarked, and is the boot's texture file.
  dialogs.pickedFiles.push_back("D:\\pics\\boot.png");
  fs.Put("D:\\pics\\boot.png", TestPng(256, 256, "mine"));
  ws.OnSlotClick(0);
  EXPECT_NE(view.slots[0], nullptr);
  EXPECT_NE(Colour(view.slots[0]), kRed);
  EXPECT_EQ(view.gameTooltips[0], "");
  EXPECT_EQ(*fs.Get(kFiles.TexturePath("-17")), TestPng(256, 256, "mine"));
  ws.OnBootSelected(0);
  EXPECT_EQ(view.gameTooltips[0], "");
}

// After an import the game's package holds the picked picture: its slot
// says so, as the game's own do; a different picture, or one the archive
// does not hold yet, is not tagged.
TEST_F(SlotsWithGameTextures, APickedTextureTheGameHoldsIsTaggedInGame) {
  const Bytes mine = TestPng(256, 256, "mine", 0xFF3366CC), other = TestPng(256, 256, "other", 0xFF994411);
  auto PackageOf = [](const Bytes& png) {
    auto image = DecodePicture(png, "picture");
    EXPECT_TRUE(image.ok());
    auto fsh = WriteFsh("G264", {{"clet", kFshDxt1, *image, 0, {"stamp"}}});
    EXPECT_TRUE(fsh.ok());
    return *fsh;
  };
  fs.Put(kFiles.TexturePath("-14"), mine);
  fs.Put(kFiles.TexturePath("-13"), other);
  fs.Put(kArchive, synth::MakeArchive({{PackageName("-14"), Packed(PackageOf(mine))},
                                       {PackageName("-13"), PackageOf(mine)},  // stored plain
                                       {PackageName("-12"), Packed(Package(kRed))}}));
  ws.FillDefaults();
  EXPECT_EQ(view.tags[3], kInGameTag);
  EXPECT_EQ(view.tagTooltips[3], "This texture is in the game: t20__-14.fsh. Click to replace it.");
  EXPECT_NE(view.slots[3], nullptr);
  EXPECT_EQ(view.gameTooltips[3], "");  // not the game's own: not dimmed
  EXPECT_EQ(view.tags[4], "");          // the game holds another picture
  EXPECT_NE(view.slots[4], nullptr);

  // The archive changes (an import of -13): the slots are told anew.
  fs.Put(kArchive, synth::MakeArchive({{PackageName("-14"), Packed(PackageOf(mine))},
                                       {PackageName("-13"), Packed(PackageOf(other))}}));
  ws.RedrawSlots();
  EXPECT_EQ(view.tags[3], kInGameTag);
  EXPECT_EQ(view.tags[4], kInGameTag);
  // The texture changes: no longer the game's.
  fs.Put(kFiles.TexturePath("-14"), other);
  ws.RedrawSlots();
  EXPECT_EQ(view.tags[3], "");
  EXPECT_EQ(view.tags[4], kInGameTag);
}

// An import tells which texture files it stored: their slots say "in game"
// by the files' stamps, with no package compared, until the archive or the
// texture file changes.
TEST_F(SlotsWithGameTextures, AnImportsTexturesAreInGameByTheirStampsUntilTheArchiveChanges) {
  // The archive's package of -17 holds red, not this picture: only what the
  // import said can tag it.
  fs.Put(kFiles.TexturePath("-17"), TestPng(256, 256, "imported"));
  ws.Imported({"-17", "-99"});  // -99 has no texture file: nothing to say of it
  ws.FillDefaults();
  EXPECT_EQ(view.tags[0], kInGameTag);
  EXPECT_EQ(view.tagTooltips[0], "This texture is in the game: t20__-17.fsh. Click to replace it.");

  // Another pick of the boot: its stamp differs, and the package does not
  // hold it.
  fs.Put(kFiles.TexturePath("-17"), TestPng(256, 256, "picked after"));
  ws.RedrawSlots();
  EXPECT_EQ(view.tags[0], "");

  // What an import said goes with the archive it stored into.
  fs.Put(kFiles.TexturePath("-17"), TestPng(256, 256, "imported"));
  ws.Imported({"-17"});
  fs.Put(kArchive, synth::MakeArchive({{PackageName("-17"), Packed(Package(kBlue))}}));
  ws.RedrawSlots();
  EXPECT_EQ(view.tags[0], "");
}

}  // namespace
}  // namespace tarvex
