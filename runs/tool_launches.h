// The command lines of the family tools an import drives, as data. The Windows layer renders a ToolCommand with
// ArgumentText (short paths, never quoted); the POSIX layer passes each
// argument unsplit.
#pragma once

#include <string>
#include <vector>

#include "layout/game_files.h"
#include "platform/processes.h"

namespace tarvex {

inline constexpr const char* kImportArchive = "zdata_04.big";

// The package list: " " + package name for each boot, joined.
std::string PackageList(const std::vector<std::string>& boots);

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
