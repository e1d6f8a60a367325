// The game's and the tool folder's file layout: every file name and path
// Tarvex reads or writes in an installation, and the parsers that go the
// other way (package name to boot, tool folder to game root). Nothing else
// spells a path or a package name.
//
//   <game root>\                     fifa10.exe
//     data\                          fifa.fat (the index), fifa.fat.bak,
//                                    fifa.fat.new while it is replaced,
//                                    zdata_04.big (the archive boots go
//                                    into) and its companion zdata_04.bh,
//                                    cmn\fifa.db
//     QUOR\                          the family tools: gfxpak.exe, fifafs.exe,
//                                    ea.exe; the user guide Tarvex.pdf
//       _com\, _adv\                 the left and the right strip's banners
//       <tool>\<tool>.exe            a family tool a banner starts
//     QUOR\BOOT\                     the tool folder: tarvex.exe, gfxpak.exe
//                                    (puts textures), temp.btm, id.txt
//                                    (from id-sample.txt on a fresh install),
//                                    readme.txt, tarvex.log,
//                                    import_under_way.txt while the archive
//                                    changes
//       texture\B.png                the picked texture of boot B
//       boots\t20__B.fsh             the package an import makes for boot B
//       originals\                   fifa.fat, zdata_04.bh and fifa.fat.bak as
//                                    they were before the first import,
//                                    zdata_04.big.added.txt (entries
//                                    Tarvex added), and
//         zdata_04.big\<entry>       each entry an import replaced, as the
//                                    game had it
//         zdata_04.big.ranges\N.ranges  the ranges of zdata_04.big that the
//                                    archive update of run N overwrote
//                                    (N = 000001 for the first, oldest
//                                    first), with the archive's size
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The archive an import stores its packages in, and its companion file.
inline constexpr char kArchiveName[] = "zdata_04.big";
inline constexpr char kCompanionName[] = "zdata_04.bh";
// The game's archive index, its backup, and its new copy while it is
// being replaced.
inline constexpr char kIndexName[] = "fifa.fat";
inline constexpr char kIndexBackupName[] = "fifa.fat.bak";
inline constexpr char kIndexTempName[] = "fifa.fat.new";
// The package template and the player list, in the tool folder.
inline constexpr char kTemplateName[] = "temp.btm";
inline constexpr char kPlayerListName[] = "id.txt";
// The sample player list a release ships in place of id.txt, so that a
// newer release copied over an older one keeps the player's own list; the
// installation check puts it in place where there is no id.txt.
inline constexpr char kSamplePlayerListName[] = "id-sample.txt";
// The family tools' images, as the process list names them.
inline constexpr char kPackerImage[] = "gfxpak.exe";
inline constexpr char kCompressorImage[] = "fifafs.exe";
inline constexpr char kViewerImage[] = "ea.exe";
// The run log, in the tool folder; the tools started in the boots folder
// reach it as kLogFromBootsFolder.
inline constexpr char kLogName[] = "tarvex.log";
inline constexpr char kLogFromBootsFolder[] = "..\\tarvex.log";
// The banner strips' folders in the family tools' folder: the left strip's
// and the right one's.
inline constexpr char kLeftBannersName[] = "_com";
inline constexpr char kRightBannersName[] = "_adv";
// The tool folder's text the help link opens when the guide is missing.
inline constexpr char kReadmeName[] = "readme.txt";
// What the compressor packs in the boots folder: every package.
inline constexpr char kPackagePattern[] = "*.fsh";

// Boot B's package: "t20__B.fsh".
std::string PackageName(std::string_view boot);
// The boot of a package name "t20__B.fsh" (B not empty); nothing for any
// other name.
std::optional<std::string> BootOfPackage(std::string_view packageName);
// Boot B's picked texture in the texture folder: "B.png".
std::string TextureName(std::string_view boot);
// The package names of `boots`, in their order.
std::vector<std::string> PackageNames(const std::vector<std::string>& boots);

// The run of a kept-ranges file name "000012.ranges" (12); nothing for any
// other name.
std::optional<int> RunOfKeptRanges(std::string_view fileName);

// The game root of a tool folder: the tool folder and "\" less as many
// characters (of its UTF-8) as "QUOR\BOOT\" has (only its length counts,
// whatever the two folders are called). Nothing when the tool folder is too
// short.
std::optional<std::string> GameRootOfToolFolder(std::string_view toolFolder);

class GameFiles {
 public:
  GameFiles() = default;
  // `gameRoot` ends in a backslash; `toolFolder` does not.
  GameFiles(std::string gameRoot, std::string toolFolder);
  // Where the program runs from: the game root derived as above ("" when
  // the tool folder is too short).
  static GameFiles OfToolFolder(std::string toolFolder);
  // The standard tool folder QUOR\BOOT of a game root (with or without a
  // trailing slash or backslash).
  static GameFiles OfGameRoot(std::string gameRoot);

  const std::string& GameRoot() const { return gameRoot_; }
  const std::string& ToolFolder() const { return toolFolder_; }

  // The game's own files.
  std::string GameProgramPath() const;  // fifa10.exe
  std::string DataFolder() const;       // without a trailing backslash
  std::string DataFolderSlash() const;  // with one
  std::string ArchivePath() const;
  std::string CompanionPath() const;
  std::string IndexPath() const;
  std::string IndexBackupPath() const;
  std::string IndexTempPath() const;
  std::string DatabasePath() const;  // data\cmn\fifa.db
  // The family tools.
  std::string FamilyToolFolder() const;  // QUOR, with a trailing backslash
  std::string PackerPath() const;
  std::string CompressorPath() const;
  std::string ViewerPath() const;
  std::string GuidePath() const;  // QUOR\Tarvex.pdf
  // A family tool of its own folder, as a banner's link names it: the
  // folder QUOR\<tool> (no trailing backslash) and QUOR\<tool>\<tool>.exe.
  std::string BannerToolFolder(std::string_view tool) const;
  std::string BannerToolPath(std::string_view tool) const;
  // The banner strips' folders, with a trailing backslash: QUOR\_com\ for
  // the left strip, QUOR\_adv\ for the right one.
  std::string LeftBannerFolder() const;
  std::string RightBannerFolder() const;
  // The tool folder.
  std::string TexturePackerPath() const;  // its own gfxpak.exe, which puts textures
  std::string TemplatePath() const;
  std::string PlayerListPath() const;
  std::string SamplePlayerListPath() const;
  std::string TextureFolder() const;
  std::string TexturePath(std::string_view boot) const;
  std::string BootsFolder() const;
  std::string PackagePath(std::string_view boot) const;
  std::string LogPath() const;
  // Present while an import or a restore changes the archive.
  std::string RecordPath() const;
  // What gives the game back.
  std::string OriginalsRoot() const;
  // One file per kept entry, named as the entry.
  std::string OriginalsFolder() const;
  std::string OriginalPath(std::string_view entryName) const;
  // The names Tarvex added to the archive, one a line.
  std::string AddedListPath() const;
  // fifa.fat and the companion file as they were before the first import.
  std::string KeptIndexPath() const;
  std::string KeptCompanionPath() const;
  std::string KeptIndexBackupPath() const;  // fifa.fat.bak, when there was one
  // The digests of the game's files as the first import found them.
  std::string FirstImportDigestsPath() const;
  // The ranges of the archive each run's update overwrote, a file a run.
  std::string KeptRangesFolder() const;
  std::string KeptRangesPath(int run) const;  // "000012.ranges"

  // The family tools' programs of this installation, which may change the
  // game's files while they run: the packer, the compressor and the viewer
  // of QUOR, then the tool folder's packer.
  std::vector<std::string> FamilyToolPaths() const;

  // The files the installation check wants, in the order it looks: the
  // index, the game's program and database, the compressor, the packer, the
  // viewer, the player list and the template.
  std::vector<std::string> RequiredFiles() const;

 private:
  std::string gameRoot_;
  std::string toolFolder_;
};

}  // namespace tarvex
