// What the family tools and the command line do, as functions over paths;
// the programs only parse their arguments and report.
#pragma once

#include <string>
#include <vector>

#include "fatengine/big_update.h"
#include "fatengine/bytes.h"
#include "fatengine/result.h"

namespace tarvex {

// gfxpak -r: the picture (PNG or BMP) becomes texture `textureName` of the
// package, in the texture's own format; the package keeps its length and
// every byte outside that texture's pixel data. Nothing changes on error.
Status PutTexture(const std::string& packagePath, const std::string& picturePath, const std::string& textureName);

// gfxpak -p: stores the packages in the archive under their file names.
// All packages are read before the archive is touched.
Result<BigPlan> StorePackages(const std::string& archivePath, const std::vector<std::string>& packagePaths);

// fifafs -compress: compresses every file of `folder` whose name matches
// `pattern` in place; files that already begin with the RefPack signature
// stay as they are. Each file is replaced whole after its compressed form
// has been checked by decompressing it.
struct CompressReport {
  std::vector<std::string> compressed;
  std::vector<std::string> skipped;  // already compressed
  std::vector<std::string> errors;
};
CompressReport CompressMatching(const std::string& folder, const std::string& pattern);

// ea: one row per archive entry.
struct ListingRow {
  std::string name;
  std::uint32_t offset = 0;
  std::uint32_t storedSize = 0;
  bool compressed = false;
  std::uint32_t size = 0;  // uncompressed size
};
Result<std::vector<ListingRow>> ListArchive(const std::string& archivePath);
std::string FormatListing(const std::vector<ListingRow>& rows);

// Command line: an entry's data, decompressed when it is RefPack.
Result<Bytes> UnpackEntry(const std::string& archivePath, const std::string& entryName);
// Command line: a texture of an FSH package (itself possibly compressed) as PNG.
Result<Bytes> TextureToPng(const std::string& packagePath, const std::string& textureName);

// The package template temp.btm: texture "clet", 256 x 256 DXT1 without
// mipmaps, and a text attachment that holds the 8-byte name stamp at file
// offsets 32974 to 32981.
inline constexpr std::size_t kStampOffset = 32974;
inline constexpr std::size_t kStampLength = 8;
Result<Bytes> BuildPackageTemplate();

}  // namespace tarvex
