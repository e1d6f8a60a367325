// What the family tools (gfxpak, fifafs, ea) and the command line do with
// texture packages and archives, as functions over the file port; the
// programs only parse their arguments and report.
#pragma once

#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/big/big_update.h"
#include "platform/files.h"

namespace tarvex {

// gfxpak -r: the picture (PNG or BMP) becomes texture `textureName` of the
// package, in the texture's own format; the package keeps its length and
// every byte outside that texture's pixel data. A RefPack-compressed
// package is changed as it decompresses and written back compressed. The
// package is replaced through a temporary file beside it (PACKAGE.tmp~);
// nothing changes on error.
Status PutTexture(FileSystem& fs, const std::string& packagePath, const std::string& picturePath, const std::string& textureName);

// gfxpak -p: stores the packages in the archive under their file names;
// every entry of exactly that name (FindEntries) takes the package.
// All packages are read before the archive is touched. The archive's header
// may say BIGF, BIG4 or BIGH (ea and the command line's unpack take the
// same); it keeps its kind.
Result<BigPlan> StorePackages(FileSystem& fs, const std::string& archivePath, const std::vector<std::string>& packagePaths);

// fifafs -compress: compresses every file of `folder` whose name matches
// `pattern` in place; files that already begin with the RefPack signature
// stay as they are. Each file is replaced whole after its compressed form
// has been checked by decompressing it.
struct CompressReport {
  std::vector<std::string> compressed;
  std::vector<std::string> skipped;  // already compressed
  std::vector<std::string> errors;
};
CompressReport CompressMatching(FileSystem& fs, const std::string& folder, const std::string& pattern);

// ea: one row per archive entry.
struct ListingRow {
  std::string name;
  std::uint32_t offset = 0;
  std::uint32_t storedSize = 0;
  bool compressed = false;
  std::uint32_t size = 0;  // uncompressed size
};
Result<std::vector<ListingRow>> ListArchive(FileSystem& fs, const std::string& archivePath);
std::string FormatListing(const std::vector<ListingRow>& rows);

// Command line: an entry's data, decompressed when it is RefPack
// (UnwrapRefPack).
Result<Bytes> UnpackEntry(FileSystem& fs, const std::string& archivePath, const std::string& entryName);
// Command line: a texture of an FSH package (itself possibly compressed) as PNG.
Result<Bytes> TextureToPng(FileSystem& fs, const std::string& packagePath, const std::string& textureName);

}  // namespace tarvex
