/*
 * Carries out the package and archive operations by reading whole files through the file port,
 * working on them in memory and writing back only a finished result. Package changes go through
 * ReplaceFile, and whatever is compressed here first passes CheckedRefPackCompress. Archive
 * reading starts from the file size and the BIG table, which then locates the entries. Failures
 * come back as error results; CompressMatching instead collects them in its report and goes on
 * with the next file.
 */
#include "package_tools/package_tools.h"

#include <algorithm>
#include <cstdio>

#include "base/path_text.h"
#include "formats/fsh/boot_package.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/refpack/refpack.h"

namespace tarvex {

namespace {

// RefPack-compressed data, checked by decompressing it before it replaces
// anything.
Result<Bytes> CheckedRefPackCompress(ByteSpan data, const std::string& path) {
  auto packed = RefPackCompress(data, path);
  if (!packed) return packed.error();
  auto check = RefPackDecompress(*packed, path);
  // The content is compared as well as the success of decompressing, since data can decompress
  // without error and still differ from the input.
  if (!check || !std::equal(check->begin(), check->end(), data.begin(), data.end()))
    return MakeError(ErrorKind::Malformed,
                     path + ": compressed data did not decompress to the original; file left as it was");
  return packed;
}

}  // namespace

Status PutTexture(FileSystem& fs, const std::string& packagePath, const std::string& picturePath,
                  const std::string& textureName) {
  auto stored = fs.ReadFile(packagePath);
  if (!stored) return stored.error();
  // A package compressed already (by fifafs) is changed in its plain form
  // and written back compressed.
  auto package = UnwrapRefPack(*stored, packagePath);
  // From here on the offsets refer to the decompressed bytes, whichever form the file had.
  if (!package) return package.error();
  auto fsh = ParseFsh(package->content, packagePath);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(textureName);
  // The texture is looked up before the picture is read, so a wrong texture name is reported even
  // when the picture is missing too.
  if (!entry) return MakeError(ErrorKind::NotFound, packagePath + ": no texture named \"" + textureName + "\"");
  auto pictureFile = fs.ReadFile(picturePath);
  if (!pictureFile) return pictureFile.error();
  auto picture = DecodePicture(*pictureFile, picturePath);
  if (!picture) return picture.error();
  // The content is moved out, so package->content must not be used below; the compressed flag is
  // still valid and decides how the result is written.
  Bytes changed = std::move(package->content);
  // This changes only the copy in memory, so returning on its error leaves the file on disk
  // untouched.
  if (auto s = ReplaceFshPixels(changed, *entry, *picture, packagePath); !s) return s;
  if (!package->compressed) return ReplaceFile(fs, packagePath, changed);
  auto packed = CheckedRefPackCompress(changed, packagePath);
  if (!packed) return packed.error();
  return ReplaceFile(fs, packagePath, *packed);
}

Result<BigPlan> StorePackages(FileSystem& fs, const std::string& archivePath, const std::vector<std::string>& packagePaths) {
  std::vector<BigPackage> packages;
  for (const auto& path : packagePaths) {
    auto data = fs.ReadFile(path);
    if (!data) return data.error();
    packages.push_back({BaseName(path), std::move(*data)});
  }
  // Opened only after the loop has read each package: an unreadable one returns above, before the
  // archive is opened for writing.
  auto file = fs.Open(archivePath, OpenMode::ReadWrite);
  if (!file) return file.error();
  return UpdateBigArchive(**file, packages, archivePath);
}

CompressReport CompressMatching(FileSystem& fs, const std::string& folder, const std::string& pattern) {
  CompressReport report;
  std::vector<std::string> names;
  // Names holding the suffix of a replacement's temporary file are passed over, so that a wide
  // pattern does not compress a leftover as if it were a package.
  for (const DirEntry& item : fs.List(folder, pattern))
    if (!item.isFolder && item.name.find(kReplacingSuffix) == std::string::npos) names.push_back(item.name);
  // Sorting makes the order of work and of the report independent of the order in which the folder
  // is listed.
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = JoinPath(folder, name);
    auto data = fs.ReadFile(path);
    if (!data) {
      report.errors.push_back(data.error().message);
      continue;
    }
    if (IsRefPack(*data)) {
      report.skipped.push_back(name);
      continue;
    }
    auto packed = CheckedRefPackCompress(*data, path);
    if (!packed) {
      report.errors.push_back(packed.error().message);
      continue;
    }
    if (auto s = ReplaceFile(fs, path, *packed); !s) {
      report.errors.push_back(s.error().message);
      continue;
    }
    // Reached only once the file is replaced, so each name ends in just one way: compressed,
    // skipped, or an error message.
    report.compressed.push_back(name);
  }
  return report;
}

Result<std::vector<ListingRow>> ListArchive(FileSystem& fs, const std::string& archivePath) {
  auto size = fs.FileSize(archivePath);
  if (!size) return size.error();
  BigFile file(fs, archivePath, *size);
  auto table = ReadBigTable(file);
  if (!table) return table.error();
  std::vector<ListingRow> rows;
  for (const auto& e : table->entries) {
    // A row starts as uncompressed, with its size equal to the stored size; only a RefPack header
    // below changes that.
    ListingRow row{e.name, e.offset, e.size, false, e.size};
    // Only the header is read, not the whole entry, because it already declares the unpacked size.
    // An entry shorter than the header cannot hold one and stays listed as uncompressed.
    if (e.size >= kRefPackHeaderBytes) {
      auto first = file.Read(e.offset, kRefPackHeaderBytes);
      if (!first) return first.error();
      if (const auto unpacked = RefPackDeclaredSize(*first)) {
        row.compressed = true;
        row.size = *unpacked;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string FormatListing(const std::vector<ListingRow>& rows) {
  // 4 is the length of the heading "Name", so the column fits it even when the names are shorter
  // or there are no rows.
  std::size_t width = 4;
  for (const auto& r : rows) width = std::max(width, r.name.size());
  std::string out;
  char line[512];
  // The * in the format takes the column width from an int argument, hence the cast from size_t.
  std::snprintf(line, sizeof line, "%-*s  %10s  %11s  %10s  %12s\n", static_cast<int>(width), "Name", "Offset", "Stored size",
                "Compressed", "Size");
  out += line;
  for (const auto& r : rows) {
    std::snprintf(line, sizeof line, "%-*s  %10u  %11u  %10s  %12u\n", static_cast<int>(width), r.name.c_str(), r.offset,
                  r.storedSize, r.compressed ? "yes" : "no", r.size);
    out += line;
  }
  return out;
}

Result<Bytes> UnpackEntry(FileSystem& fs, const std::string& archivePath, const std::string& entryName) {
  auto size = fs.FileSize(archivePath);
  if (!size) return size.error();
  BigFile file(fs, archivePath, *size);
  auto table = ReadBigTable(file);
  if (!table) return table.error();
  // The first entry of that exact name; after gfxpak -p every copy holds
  // the same data.
  const std::vector<std::size_t> found = FindEntries(table->entries, entryName);
  if (found.empty()) return MakeError(ErrorKind::NotFound, archivePath + ": no entry named \"" + entryName + "\"");
  const BigEntry& e = table->entries[found.front()];
  auto stored = file.Read(e.offset, e.size);
  if (!stored) return stored.error();
  auto content = UnwrapRefPack(*stored, archivePath + ": " + entryName);
  if (!content) return content.error();
  // The explicit move is needed: a member of a local result would otherwise be copied on return.
  return std::move(content->content);
}

Result<Bytes> TextureToPng(FileSystem& fs, const std::string& packagePath, const std::string& textureName) {
  auto data = fs.ReadFile(packagePath);
  if (!data) return data.error();
  // The bytes are passed on as stored, without unwrapping them here as UnpackEntry does.
  auto picture = DecodeStoredTexture(*data, textureName, packagePath);
  if (!picture) return picture.error();
  return EncodePng(*picture);
}

}  // namespace tarvex
