// The packages an import writes and the command lines of the family tools
// it drives, as data. The Windows layer renders a ToolCommand with
// ArgumentText (short paths, never quoted); the POSIX layer passes each
// argument unsplit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fatengine/bytes.h"
#include "platform/processes.h"

namespace tarvex {

inline constexpr const char* kPackerImage = "gfxpak.exe";
inline constexpr const char* kCompressorImage = "fifafs.exe";
inline constexpr const char* kImportArchive = "zdata_04.big";

// Where the name stamp sits in a package, and the least template length
// that can take it.
inline constexpr std::size_t kStampOffset = 32974;
inline constexpr std::size_t kStampLength = 8;
inline constexpr std::size_t kMinTemplateSize = kStampOffset + kStampLength;  // 32982

// "t20__" + boot + ".fsh".
std::string PackageName(const std::string& boot);

// The package list Text4: " " + package name for each boot, joined.
std::string PackageList(const std::vector<std::string>& boots);

// The eight stamp bytes of a package name: the character codes of its hash
// text's characters 1 to 7 and 10.
std::array<std::uint8_t, kStampLength> NameStamp(const std::string& packageName);

// Puts the stamp of `packageName` into `image` at kStampOffset. The image
// must be at least kMinTemplateSize bytes long.
void StampPackage(Bytes& image, const std::string& packageName);

// Put texture: the tool folder's packer puts texture\B.png into the
// package as its texture "clet".
ToolCommand PutTextureCommand(const std::string& toolFolder, const std::string& boot);
// Compress: the family's compressor packs every *.fsh of the boots folder.
ToolCommand CompressCommand(const std::string& gameRoot, const std::string& toolFolder);
// Import: the family's packer stores the packages in data\zdata_04.big.
ToolCommand ImportCommand(const std::string& gameRoot, const std::string& toolFolder,
                          const std::vector<std::string>& boots);
// View: the archive viewer opens zdata_04.big.
ToolCommand ViewCommand(const std::string& gameRoot);

}  // namespace tarvex
