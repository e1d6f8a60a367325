/*
 * Derives the paths of the game's files, the tools, the boot packages and the kept originals from
 * two folders, the game root and the tool folder. A GameFiles is made from either one, and the
 * other is worked out from it. The root is kept with its trailing backslash and the tool folder is
 * expected without one, which decides whether a path is formed by appending or through Join.
 * Nothing here touches the disk. A few free functions turn boot names and run numbers into file
 * names and back.
 */
#include "layout/game_files.h"

namespace tarvex {

namespace {

constexpr std::string_view kPackagePrefix = "t20__", kPackageSuffix = ".fsh";
// The tool folder under the game root; GameRootOfToolFolder counts only its
// length.
constexpr std::string_view kToolFolderUnderRoot = "QUOR\\BOOT\\";
// Ends in a backslash, so file names are appended to it directly and not through Join.
constexpr std::string_view kFamilyToolFolder = "QUOR\\";
constexpr std::string_view kGuideName = "Tarvex.pdf";
// Shared by KeptRangesPath, which pads to this width, and RunOfKeptRanges, which insists on it;
// the two have to change together.
constexpr std::size_t kRunDigits = 6;
constexpr char kRangesSuffix[] = ".ranges";

// Adds a backslash whatever `folder` ends in, so `folder` should come without one. An empty `name`
// gives the folder with a trailing backslash, which the banner folders use.
std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += '\\';
  path += name;
  return path;
}

}  // namespace

std::string PackageName(std::string_view boot) {
  std::string name(kPackagePrefix);
  name += boot;
  name += kPackageSuffix;
  return name;
}

std::optional<std::string> BootOfPackage(std::string_view name) {
  // The length is compared with <=, so "t20__.fsh", which has no boot name, is refused. The check
  // also keeps the length passed to substr below from wrapping around.
  if (name.size() <= kPackagePrefix.size() + kPackageSuffix.size() || !name.starts_with(kPackagePrefix) ||
      !name.ends_with(kPackageSuffix))
    return std::nullopt;
  return std::string(name.substr(kPackagePrefix.size(), name.size() - kPackagePrefix.size() - kPackageSuffix.size()));
}

std::string TextureName(std::string_view boot) {
  std::string name(boot);
  name += ".png";
  return name;
}

std::vector<std::string> PackageNames(const std::vector<std::string>& boots) {
  std::vector<std::string> names;
  names.reserve(boots.size());
  for (const std::string& boot : boots) names.push_back(PackageName(boot));
  return names;
}

// Takes ten characters off the end, the length of "QUOR\BOOT\", without comparing them: "G:\FIFA
// 10\QUOR\BOOT" gives "G:\FIFA 10\". A tool folder elsewhere gives whatever is left after the same
// cut.
std::optional<std::string> GameRootOfToolFolder(std::string_view toolFolder) {
  std::string withSlash(toolFolder);
  withSlash += '\\';
  // Characters, not bytes: the path is UTF-8, and a letter of "Игры" is two
  // bytes (a UTF-8 continuation byte is 10xxxxxx).
  std::size_t end = withSlash.size();
  for (std::size_t cut = 0; cut < kToolFolderUnderRoot.size(); ++cut) {
    // A path with fewer than ten characters, the added backslash included, has no root. One with
    // exactly ten gives an empty root, not nullopt.
    if (end == 0) return std::nullopt;
    // Steps back over continuation bytes to the first byte of the character, so a two-byte letter
    // counts once and is never split.
    do --end;
    while (end > 0 && (static_cast<unsigned char>(withSlash[end]) & 0xC0) == 0x80);
  }
  return withSlash.substr(0, end);
}

GameFiles::GameFiles(std::string gameRoot, std::string toolFolder)
    : gameRoot_(std::move(gameRoot)), toolFolder_(std::move(toolFolder)) {}

GameFiles GameFiles::OfToolFolder(std::string toolFolder) {
  // Worked out before toolFolder is moved from. When there is no root it becomes empty, and the
  // game paths turn relative, such as "data".
  std::string root = GameRootOfToolFolder(toolFolder).value_or("");
  return GameFiles(std::move(root), std::move(toolFolder));
}

GameFiles GameFiles::OfGameRoot(std::string gameRoot) {
  // An empty root becomes "\". A root that ends in either kind of slash is left as it is.
  if (gameRoot.empty() || (gameRoot.back() != '\\' && gameRoot.back() != '/')) gameRoot += '\\';
  std::string tool = gameRoot;
  // Drops the last backslash, because Join puts one after the tool folder.
  tool += kToolFolderUnderRoot.substr(0, kToolFolderUnderRoot.size() - 1);
  return GameFiles(std::move(gameRoot), std::move(tool));
}

std::string GameFiles::GameProgramPath() const { return gameRoot_ + "fifa10.exe"; }
std::string GameFiles::DataFolder() const { return gameRoot_ + "data"; }
std::string GameFiles::DataFolderSlash() const { return gameRoot_ + "data\\"; }
std::string GameFiles::ArchivePath() const { return Join(DataFolder(), kArchiveName); }
std::string GameFiles::CompanionPath() const { return Join(DataFolder(), kCompanionName); }
std::string GameFiles::IndexPath() const { return Join(DataFolder(), kIndexName); }
std::string GameFiles::IndexBackupPath() const { return Join(DataFolder(), kIndexBackupName); }
std::string GameFiles::IndexTempPath() const { return Join(DataFolder(), kIndexTempName); }
std::string GameFiles::DatabasePath() const { return DataFolderSlash() + "cmn\\fifa.db"; }

// Keeps its trailing backslash, unlike DataFolder and BannerToolFolder, so callers append to it
// directly.
std::string GameFiles::FamilyToolFolder() const { return gameRoot_ + std::string(kFamilyToolFolder); }
std::string GameFiles::PackerPath() const { return FamilyToolFolder() + kPackerImage; }
std::string GameFiles::CompressorPath() const { return FamilyToolFolder() + kCompressorImage; }
std::string GameFiles::ViewerPath() const { return FamilyToolFolder() + kViewerImage; }
std::string GameFiles::GuidePath() const { return FamilyToolFolder() + std::string(kGuideName); }
std::string GameFiles::BannerToolFolder(std::string_view tool) const { return FamilyToolFolder() + std::string(tool); }
std::string GameFiles::BannerToolPath(std::string_view tool) const {
  return Join(BannerToolFolder(tool), std::string(tool) + ".exe");
}
std::string GameFiles::LeftBannerFolder() const { return Join(BannerToolFolder(kLeftBannersName), ""); }
std::string GameFiles::RightBannerFolder() const { return Join(BannerToolFolder(kRightBannersName), ""); }

std::string GameFiles::TexturePackerPath() const { return Join(toolFolder_, kPackerImage); }

std::string GameFiles::TemplatePath() const { return Join(toolFolder_, kTemplateName); }
std::string GameFiles::PlayerListPath() const { return Join(toolFolder_, kPlayerListName); }
std::string GameFiles::SamplePlayerListPath() const { return Join(toolFolder_, kSamplePlayerListName); }
std::string GameFiles::TextureFolder() const { return Join(toolFolder_, "texture"); }
std::string GameFiles::TexturePath(std::string_view boot) const {
  return Join(TextureFolder(), TextureName(boot));
}
std::string GameFiles::BootsFolder() const { return Join(toolFolder_, "boots"); }
std::string GameFiles::PackagePath(std::string_view boot) const { return Join(BootsFolder(), PackageName(boot)); }
std::string GameFiles::LogPath() const { return Join(toolFolder_, kLogName); }
std::string GameFiles::RecordPath() const { return Join(toolFolder_, "import_under_way.txt"); }

std::string GameFiles::OriginalsRoot() const { return Join(toolFolder_, "originals"); }
// A folder that bears the archive's file name. Kept entries go inside it, while the kept index and
// companion lie beside it in the originals folder.
std::string GameFiles::OriginalsFolder() const { return Join(OriginalsRoot(), kArchiveName); }
std::string GameFiles::OriginalPath(std::string_view entryName) const { return Join(OriginalsFolder(), entryName); }
std::string GameFiles::AddedListPath() const { return Join(OriginalsRoot(), std::string(kArchiveName) + ".added.txt"); }
std::string GameFiles::KeptIndexPath() const { return Join(OriginalsRoot(), kIndexName); }
std::string GameFiles::KeptCompanionPath() const { return Join(OriginalsRoot(), kCompanionName); }
std::string GameFiles::KeptIndexBackupPath() const { return Join(OriginalsRoot(), kIndexBackupName); }
std::string GameFiles::FirstImportDigestsPath() const { return Join(OriginalsRoot(), "first_import.sha256"); }
std::string GameFiles::KeptRangesFolder() const { return Join(OriginalsRoot(), std::string(kArchiveName) + ".ranges"); }
std::string GameFiles::KeptRangesPath(int run) const {
  std::string digits = std::to_string(run);
  // Run 12 becomes "000012.ranges", so names sort in run order. A run above 999999 would get seven
  // digits, which RunOfKeptRanges does not accept.
  if (digits.size() < kRunDigits) digits.insert(0, kRunDigits - digits.size(), '0');
  return Join(KeptRangesFolder(), digits + kRangesSuffix);
}

// The reverse of KeptRangesPath for a bare file name: "000012.ranges" gives 12. Another length,
// another suffix or a character that isn't a digit gives nullopt.
std::optional<int> RunOfKeptRanges(std::string_view fileName) {
  if (fileName.size() != kRunDigits + std::string_view(kRangesSuffix).size() || !fileName.ends_with(kRangesSuffix))
    return std::nullopt;
  int run = 0;
  for (char c : fileName.substr(0, kRunDigits)) {
    if (c < '0' || c > '9') return std::nullopt;
    // Can't overflow, since six digits reach 999999 at most.
    run = run * 10 + (c - '0');
  }
  // Run 0 is refused, so valid runs start at 1.
  if (run == 0) return std::nullopt;
  return run;
}

// The packer image appears twice, once in the folder the tools share and once in the tool folder
// itself.
std::vector<std::string> GameFiles::FamilyToolPaths() const {
  return {PackerPath(), CompressorPath(), ViewerPath(), TexturePackerPath()};
}

// The copy of the packer in the tool folder and the archive itself are not in this list, so a
// check based on it says nothing about them.
std::vector<std::string> GameFiles::RequiredFiles() const {
  return {IndexPath(),     GameProgramPath(), DatabasePath(),   CompressorPath(),
          PackerPath(),    ViewerPath(),      PlayerListPath(), TemplatePath()};
}

}  // namespace tarvex
