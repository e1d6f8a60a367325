/*
 * Carries out file operations on texture packages and archives, and builds the package template.
 * Packages and pictures are read whole, changed in memory and written back only when every earlier
 * step has succeeded, while archives are opened and worked on through a file handle. Compressed
 * data is recognised by its leading bytes, not by its name. Most failures go straight back to the
 * caller as a Result or Status; the folder-wide compression instead gathers them in its report and
 * carries on with the next file.
 */
#include "tools/tool_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fatengine/fsh.h"
#include "fatengine/refpack.h"
#include "platform/files.h"
#include "tools/file_io.h"
#include "tools/picture_io.h"

namespace tarvex {

// The entry is found in the package as read but applied to a copy of it, which works because both
// have the same layout. The package must be uncompressed, since unlike TextureToPng this does not
// unpack it first.
Status PutTexture(const std::string& packagePath, const std::string& picturePath, const std::string& textureName) {
  auto package = ReadWholeFile(packagePath);
  if (!package) return package.error();
  auto fsh = ParseFsh(*package, packagePath);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(textureName);
  if (!entry) return MakeError(packagePath + ": no texture named \"" + textureName + "\"");
  auto pictureFile = ReadWholeFile(picturePath);
  if (!pictureFile) return pictureFile.error();
  auto picture = DecodePicture(*pictureFile, picturePath);
  if (!picture) return picture.error();
  Bytes changed = *package;
  if (auto s = ReplaceFshPixels(changed, *entry, *picture, packagePath); !s) return s;
  return WriteFileAtomically(packagePath, changed);
}

// Reads all packages before opening the archive, so an unreadable package leaves the archive
// untouched. Entries are named after the file alone; the folder part of a path is dropped.
Result<BigPlan> StorePackages(const std::string& archivePath, const std::vector<std::string>& packagePaths) {
  std::vector<BigPackage> packages;
  for (const auto& path : packagePaths) {
    auto data = ReadWholeFile(path);
    if (!data) return data.error();
    packages.push_back({BaseName(path), std::move(*data)});
  }
  auto file = StdioFile::Open(archivePath);
  if (!file) return file.error();
  return UpdateBigArchive(**file, packages, archivePath);
}

CompressReport CompressMatching(const std::string& folder, const std::string& pattern) {
  CompressReport report;
  // Names are gathered before any file is rewritten, because a directory listing may or may not
  // show files that appear while it runs. Sorting then gives the report a fixed order.
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = item.path().filename().string();
    if (item.is_regular_file(ec) && WildcardMatch(pattern, name) && name.find(".tmp~") == std::string::npos)
      names.push_back(name);
  }
  if (ec) report.errors.push_back(folder + ": cannot list: " + ec.message());
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    auto data = ReadWholeFile(path);
    if (!data) {
      report.errors.push_back(data.error().message);
      continue;
    }
    // Files already compressed are left alone, so a second run over the same folder does not pack
    // them twice.
    if (IsRefPack(*data)) {
      report.skipped.push_back(name);
      continue;
    }
    auto packed = RefPackCompress(*data, path);
    if (!packed) {
      report.errors.push_back(packed.error().message);
      continue;
    }
    // The original is overwritten only after the packed data has been unpacked again and compared
    // with it byte for byte.
    auto check = RefPackDecompress(*packed, path);
    if (!check || *check != *data) {
      report.errors.push_back(path + ": compressed data did not decompress to the original; file left as it was");
      continue;
    }
    if (auto s = WriteFileAtomically(path, *packed); !s) {
      report.errors.push_back(s.error().message);
      continue;
    }
    report.compressed.push_back(name);
  }
  return report;
}

Result<std::vector<ListingRow>> ListArchive(const std::string& archivePath) {
  auto file = StdioFile::Open(archivePath, StdioFile::Mode::ReadOnly);
  if (!file) return file.error();
  auto head = ReadBigHead(**file, archivePath);
  if (!head) return head.error();
  std::vector<ListingRow> rows;
  for (const auto& e : head->entries) {
    // Starts as a plain entry whose full size equals its stored size; only a compressed header
    // changes that.
    ListingRow row{e.name, e.offset, e.size, false, e.size};
    // Five bytes are enough to recognise compression and read the declared size, so entries are
    // not loaded whole. Shorter ones are listed as plain.
    if (e.size >= 5) {
      std::uint8_t first[5];
      if (auto s = (*file)->ReadAt(e.offset, first); !s) return s.error();
      if (IsRefPack(first)) {
        row.compressed = true;
        row.size = static_cast<std::uint32_t>(RefPackDeclaredSize(first));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string FormatListing(const std::vector<ListingRow>& rows) {
  std::size_t width = 4;
  for (const auto& r : rows) width = std::max(width, r.name.size());
  std::string out;
  // A line takes the name column plus 52 characters, so 512 bytes hold names of up to 459.
  char line[512];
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

// Returns the first entry whose name matches exactly, case included, unpacked if it is stored
// compressed and as stored otherwise.
Result<Bytes> UnpackEntry(const std::string& archivePath, const std::string& entryName) {
  auto file = StdioFile::Open(archivePath, StdioFile::Mode::ReadOnly);
  if (!file) return file.error();
  auto head = ReadBigHead(**file, archivePath);
  if (!head) return head.error();
  for (const auto& e : head->entries) {
    if (e.name != entryName) continue;
    Bytes data(e.size);
    if (auto s = (*file)->ReadAt(e.offset, data); !s) return s.error();
    if (IsRefPack(data)) return RefPackDecompress(data, archivePath + ": " + entryName);
    return data;
  }
  return MakeError(archivePath + ": no entry named \"" + entryName + "\"");
}

Result<Bytes> TextureToPng(const std::string& packagePath, const std::string& textureName) {
  auto data = ReadWholeFile(packagePath);
  if (!data) return data.error();
  if (IsRefPack(*data)) {
    auto unpacked = RefPackDecompress(*data, packagePath);
    if (!unpacked) return unpacked.error();
    *data = std::move(*unpacked);
  }
  auto fsh = ParseFsh(*data, packagePath);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(textureName);
  if (!entry) return MakeError(packagePath + ": no texture named \"" + textureName + "\"");
  auto picture = DecodeFshEntry(*data, *entry, packagePath);
  if (!picture) return picture.error();
  return EncodePng(*picture);
}

Result<Bytes> BuildPackageTemplate() {
  // A plain boot texture: dark blue to black, with light diagonal stripes.
  RgbaImage picture{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      std::uint8_t* p = &picture.rgba[4 * (y * 256 + x)];
      // Stripes are 16 pixels wide and return every 64. Between them the colour runs from (20, 30,
      // 90) in the top row to (51, 72, 175) in the bottom row.
      const bool stripe = ((x + y) / 16) % 4 == 0;
      p[0] = static_cast<std::uint8_t>(stripe ? 230 : 20 + y / 8);
      p[1] = static_cast<std::uint8_t>(stripe ? 230 : 30 + y / 6);
      p[2] = static_cast<std::uint8_t>(stripe ? 235 : 90 + y / 3);
      p[3] = 255;
    }
  // Header 16 + directory 8, padded to 32; entry header 16; pixels 32768;
  // the text attachment's 8-byte header at 32816 puts its text at 32824.
  constexpr std::size_t kTextStart = 32824;
  const std::string label = "Tarvex boot package; texture clet 256x256 DXT1. Name stamp:";
  // Pads with blanks so that the stamp starts exactly at kStampOffset. The label must fit in front
  // of it: the subtraction is unsigned and would wrap to a huge count.
  std::string text = label + std::string(kStampOffset - kTextStart - label.size(), ' ');
  text += "00000000";  // the stamp each package gets
  text += "\r\n";
  // 32824 + 168 = 32992, which is 2062 * 16. A longer text would be cut here, so the stamp and its
  // line end must fit within the 168.
  text.resize(168, ' ');  // the file ends on a 16-byte boundary
  auto file = WriteFsh("G264", {{"clet", kFshDxt1, picture, 0, {text}}});
  if (!file) return file.error();
  if (file->size() < kStampOffset + kStampLength) return MakeError("package template too short for the name stamp");
  return file;
}

}  // namespace tarvex
