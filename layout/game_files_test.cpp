/*
 * Pins the exact text of the names and paths the layout module builds, with literal strings as the
 * expected values, so that a changed constant or a lost separator fails a comparison. Package
 * names are checked in both directions, and the game root is derived from tool folders of several
 * lengths and scripts. The paths are then taken from GameFiles objects built in each of the three
 * ways: from a tool folder, from both folders, and from a game root alone.
 */
#include "layout/game_files.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(GameFilesTest, PackageNamesAndTheirBoots) {
  EXPECT_EQ(PackageName("175"), "t20__175.fsh");
  EXPECT_EQ(PackageName("-12"), "t20__-12.fsh");
  EXPECT_EQ(BootOfPackage("t20__175.fsh"), "175");
  // A boot is text here, not a number, so the minus sign has to survive the way there and back.
  EXPECT_EQ(BootOfPackage(PackageName("-12")), "-12");
  // Only the exact form names a boot: case matters, as in the archive.
  for (const char* other : {"t20__.fsh", "t20_175.fsh", "T20__175.FSH", "t20__175.fsh.tmp", "x.fsh", ""})
    EXPECT_EQ(BootOfPackage(other), std::nullopt) << other;
  EXPECT_EQ(PackageNames({"1", "300"}), (std::vector<std::string>{"t20__1.fsh", "t20__300.fsh"}));
}

TEST(GameFilesTest, GameRootIsTheToolFolderLessTenCharacters) {
  EXPECT_EQ(GameRootOfToolFolder("C:\\Games\\FIFA 10\\QUOR\\BOOT"), "C:\\Games\\FIFA 10\\");
  // Only the length counts, whatever the folders are called.
  EXPECT_EQ(GameRootOfToolFolder("D:\\X\\ABCD\\EFGH"), "D:\\X\\");
  // 16 characters and the added backslash make 17; less 10 leaves the first 7, even though that
  // cuts into a folder's name.
  EXPECT_EQ(GameRootOfToolFolder("D:\\X\\TOOLS\\BOOT2"), "D:\\X\\TO");
  // 9 characters and the backslash are exactly 10, so the root is empty but present; one character
  // fewer gives nothing, which is a different answer.
  EXPECT_EQ(GameRootOfToolFolder("QUOR\\BOOT"), "");
  EXPECT_EQ(GameRootOfToolFolder("C:\\BOOT"), std::nullopt);
  // UTF-8 paths: characters are cut, not bytes.
  EXPECT_EQ(GameRootOfToolFolder("C:\\ФИФА 10\\QUOR\\BOOT"), "C:\\ФИФА 10\\");
  EXPECT_EQ(GameRootOfToolFolder("D:\\X\\Игры\\БУТС"), "D:\\X\\");
  EXPECT_EQ(GameRootOfToolFolder("D:\\国际足联\\工具\\靴子2"), "D:\\国际");
  // 8 characters and the backslash make 9, one too few. Counted in UTF-8 bytes the folder would be
  // long enough, so this catches a byte count.
  EXPECT_EQ(GameRootOfToolFolder("Игры\\БУТ"), std::nullopt);
}

TEST(GameFilesTest, PathsOfAnInstallation) {
  const GameFiles files = GameFiles::OfToolFolder("C:\\G\\QUOR\\BOOT");
  EXPECT_EQ(files.GameRoot(), "C:\\G\\");
  EXPECT_EQ(files.ArchivePath(), "C:\\G\\data\\zdata_04.big");
  EXPECT_EQ(files.CompanionPath(), "C:\\G\\data\\zdata_04.bh");
  EXPECT_EQ(files.IndexPath(), "C:\\G\\data\\fifa.fat");
  EXPECT_EQ(files.IndexBackupPath(), "C:\\G\\data\\fifa.fat.bak");
  EXPECT_EQ(files.IndexTempPath(), "C:\\G\\data\\fifa.fat.new");
  EXPECT_EQ(files.DatabasePath(), "C:\\G\\data\\cmn\\fifa.db");
  EXPECT_EQ(files.PackerPath(), "C:\\G\\QUOR\\gfxpak.exe");
  EXPECT_EQ(files.ViewerPath(), "C:\\G\\QUOR\\ea.exe");
  EXPECT_EQ(files.TexturePath("175"), "C:\\G\\QUOR\\BOOT\\texture\\175.png");
  EXPECT_EQ(files.PackagePath("175"), "C:\\G\\QUOR\\BOOT\\boots\\t20__175.fsh");
  EXPECT_EQ(files.OriginalPath("t20__175.fsh"), "C:\\G\\QUOR\\BOOT\\originals\\zdata_04.big\\t20__175.fsh");
  EXPECT_EQ(files.AddedListPath(), "C:\\G\\QUOR\\BOOT\\originals\\zdata_04.big.added.txt");
  EXPECT_EQ(files.KeptIndexPath(), "C:\\G\\QUOR\\BOOT\\originals\\fifa.fat");
  EXPECT_EQ(files.RecordPath(), "C:\\G\\QUOR\\BOOT\\import_under_way.txt");
  EXPECT_EQ(files.LogPath(), "C:\\G\\QUOR\\BOOT\\tarvex.log");
  EXPECT_EQ(files.TexturePackerPath(), "C:\\G\\QUOR\\BOOT\\gfxpak.exe");
  EXPECT_EQ(files.GuidePath(), "C:\\G\\QUOR\\Tarvex.pdf");
  EXPECT_EQ(files.BannerToolFolder("abcd"), "C:\\G\\QUOR\\abcd");
  EXPECT_EQ(files.BannerToolPath("abcd"), "C:\\G\\QUOR\\abcd\\abcd.exe");
  EXPECT_EQ(files.LeftBannerFolder(), "C:\\G\\QUOR\\_com\\");
  EXPECT_EQ(files.RightBannerFolder(), "C:\\G\\QUOR\\_adv\\");
  EXPECT_EQ(TextureName("-3"), "-3.png");
}

TEST(GameFilesTest, RequiredFilesInTheOrderTheCheckLooks) {
  const GameFiles files("R\\", "R\\QUOR\\BOOT");
  // Vectors compare element by element, so the order is checked along with the paths.
  EXPECT_EQ(files.RequiredFiles(),
            (std::vector<std::string>{"R\\data\\fifa.fat", "R\\fifa10.exe", "R\\data\\cmn\\fifa.db",
                                      "R\\QUOR\\fifafs.exe", "R\\QUOR\\gfxpak.exe", "R\\QUOR\\ea.exe",
                                      "R\\QUOR\\BOOT\\id.txt", "R\\QUOR\\BOOT\\temp.btm"}));
}

TEST(GameFilesTest, ToolFolderOfAGameRootGivenWithOrWithoutItsSlash) {
  for (const char* root : {"/tmp/game", "/tmp/game/", "/tmp/game\\"}) {
    const GameFiles files = GameFiles::OfGameRoot(root);
    EXPECT_EQ(files.ToolFolder(), files.GameRoot() + "QUOR\\BOOT") << root;
    EXPECT_EQ(files.GameRoot().substr(0, 9), "/tmp/game") << root;
    // The 9 characters of the root and exactly one separator: a missing one is added and a given
    // one is not doubled.
    EXPECT_EQ(files.GameRoot().size(), 10u) << root;
  }
}

}  // namespace
}  // namespace tarvex
