// What the import checks after each tool, since a tool's outcome is known
// only by what it leaves: a packer or an archive tool that did nothing
// (a missing runtime, access denied, an antivirus block, an argument split
// at a blank) ends like one that did its work.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_archive.h"
#include "platform/files.h"

namespace tarvex {

// One package the check found wanting, and why.
struct PackageFault {
  std::string boot;
  std::string why;
};

// Before anything is written: the boots whose picture texture\B.png the
// packer would refuse, each with the packer's reason: read as gfxpak -r
// reads it (its header checked before any decoding, then decoded) and
// checked against the template's texture "clet" as the packer's writing
// checks it (CheckFshPixelsFit: its size and format), without encoding.
std::vector<PackageFault> TexturesRefused(FileSystem& fs, const std::string& textureFolder,
                                          const std::vector<std::string>& boots, const Bytes& packageTemplate);

// After the packers: the boots whose package in `bootsFolder` does not hold
// a new "clet" texture, that is, whose "clet" pixels are still those of the
// package template (with the package's name stamp), or whose package
// cannot be read as a texture package.
std::vector<PackageFault> TexturesNotPut(FileSystem& fs, const std::string& bootsFolder,
                                         const std::vector<std::string>& boots, const Bytes& packageTemplate);

// After the archive import: the boots whose package is not in the archive
// under its exact name (FindEntries) with the data of
// `bootsFolder`\<package> (the same bytes, or the same content once both
// are RefPack-decompressed). An archive that holds the name more than once
// must hold the package in every copy, since the game may load any of them. `table` is the
// archive's table as the index engine reads it (ReadIndexedTable), read
// once for this check and the quick build; of the archive this reads only
// the listed entries' data. Fails, naming the archive, when that cannot be
// read.
Result<std::vector<PackageFault>> PackagesNotStored(FileSystem& fs, const std::string& archivePath,
                                                    const IndexedTable& table, const std::string& bootsFolder,
                                                    const std::vector<std::string>& boots);

// "175 (why), 187 (why)", at most ten boots named (ListForMessage).
std::string DescribeFaults(const std::vector<PackageFault>& faults);

}  // namespace tarvex
