/*
 * Checks the boots of an import at three points: the pictures before they are packed, the packages
 * once the textures should be in them, and the archive once the packages should be stored. Each
 * check walks the boots in the order given and notes at most one fault for a boot, so one bad boot
 * does not hide the others. They only read files and share no state. An unreadable picture or
 * package is a fault of its boot, while an archive that cannot be opened or read ends the last
 * check with an error. DescribeFaults turns the faults into text for a message.
 */
#include "runs/import_checks.h"

#include <algorithm>
#include <optional>

#include "base/message_text.h"
#include "base/text_match.h"
#include "formats/fsh/boot_package.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/refpack/refpack.h"
#include "runs/package_template.h"
#include "layout/game_files.h"

namespace tarvex {

namespace {

// The pixel bytes of the package's "clet" texture, or why there are none.
Result<ByteSpan> TexturePixels(ByteSpan package, const std::string& what) {
  auto fsh = ParseFsh(package, what);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(kBootTextureName);
  // A texture of no bytes counts as none; otherwise two empty ones would later compare as equal.
  if (!entry || entry->pixelBytes == 0)
    return MakeError(ErrorKind::NotFound, what + " has no texture " + kBootTextureName);
  // The span points into the caller's bytes, which must outlive it.
  return package.subspan(entry->pixelOffset, static_cast<std::size_t>(entry->pixelBytes));
}

// The sizes go first: std::equal with three iterators reads as many elements of b as a has, past
// its end if b is shorter.
bool SameSpan(ByteSpan a, ByteSpan b) { return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()); }

}  // namespace

std::vector<PackageFault> TexturesRefused(FileSystem& fs, const std::string& textureFolder,
                                          const std::vector<std::string>& boots, const Bytes& packageTemplate) {
  std::vector<PackageFault> faults;
  auto fsh = ParseFsh(packageTemplate, "the package template");
  // Points into fsh, which therefore stays alive for the whole loop. It is null both when the
  // template does not parse and when it lacks the texture; the pictures are still read and decoded
  // then.
  const FshEntry* clet = fsh ? fsh->Find(kBootTextureName) : nullptr;
  for (const std::string& boot : boots) {
    const std::string name = TextureName(boot);
    const std::string path = textureFolder + "\\" + name;
    auto file = fs.ReadFile(path);
    if (!file) {
      faults.push_back({boot, file.error().message});
      continue;
    }
    auto picture = DecodePicture(*file, name);
    if (!picture) {
      faults.push_back({boot, picture.error().message});
      continue;
    }
    if (!clet) continue;  // the packers' check names a template without the texture
    // What the packer's encoding would refuse, without encoding: the
    // packer encodes the picture itself.
    if (auto fits = CheckFshPixelsFit(packageTemplate.size(), *clet, picture->width, picture->height, name); !fits)
      faults.push_back({boot, fits.error().message});
  }
  return faults;
}

std::vector<PackageFault> TexturesNotPut(FileSystem& fs, const std::string& bootsFolder,
                                         const std::vector<std::string>& boots, const Bytes& packageTemplate) {
  std::vector<PackageFault> faults;
  // The template as each boot's package began, its stamp put in per boot.
  Bytes stamped = packageTemplate;
  for (const std::string& boot : boots) {
    const std::string name = PackageName(boot);
    auto package = fs.ReadFile(bootsFolder + "\\" + name);
    if (!package) {
      faults.push_back({boot, package.error().message});
      continue;
    }
    auto pixels = TexturePixels(*package, name);
    if (!pixels) {
      faults.push_back({boot, pixels.error().message});
      continue;
    }
    // One buffer serves all boots, each stamp written over the last. A template below the minimum
    // size is left unstamped.
    if (stamped.size() >= kMinTemplateSize) StampPackage(stamped, name);
    // Taken anew for each boot, after the stamp, because the span looks into the buffer just
    // changed.
    auto templatePixels = TexturePixels(stamped, "the package template");
    if (templatePixels ? SameSpan(*pixels, *templatePixels) : *package == stamped)
      faults.push_back({boot, "its package still holds the template's texture"});
  }
  return faults;
}

Result<std::vector<PackageFault>> PackagesNotStored(FileSystem& fs, const std::string& archivePath,
                                                    const IndexedTable& table, const std::string& bootsFolder,
                                                    const std::vector<std::string>& boots) {
  std::vector<PackageFault> faults;
  std::unique_ptr<RandomAccessFile> archive;  // opened at the first entry read
  for (const std::string& boot : boots) {
    const std::string name = PackageName(boot);
    const std::vector<std::size_t> copies = FindEntries(table.entries, name);
    if (copies.empty()) {
      faults.push_back({boot, name + " is not in the archive"});
      continue;
    }
    auto package = fs.ReadFile(bootsFolder + "\\" + name);
    if (!package) {
      faults.push_back({boot, package.error().message});
      continue;
    }
    // The game may load any copy of the name: each one must be the package.
    std::optional<std::string> why;
    // The first bad copy settles the boot, so the loop ends there with a single reason.
    for (std::size_t at : copies) {
      const BigEntry& entry = table.entries[at];
      // The entry's number, counted from 0, is added only where several copies share the name and
      // the name alone would not tell which is meant.
      const std::string copy = copies.size() > 1 ? name + " (entry " + std::to_string(at) + ")" : name;
      // Added in 64 bits: offset 4294967290 with size 10 gives 4294967300, where 32 bits would
      // wrap to 4 and pass. An entry that ends exactly at the archive's size is accepted.
      if (std::uint64_t{entry.offset} + entry.size > table.stamp.size) {
        why = copy + " in the archive lies past its end";
        break;
      }
      // Opened once and kept for the boots that follow.
      if (!archive) {
        auto opened = fs.Open(archivePath, OpenMode::ReadOnly);
        if (!opened) return opened.error();
        archive = std::move(*opened);
      }
      auto stored = ReadUpTo(*archive, entry.offset, entry.size);
      if (!stored) return stored.error();
      if (*stored == *package) continue;
      // The bytes may differ where only the compression does, so the unwrapped contents decide. If
      // either side does not unwrap, the copy counts as different.
      auto a = UnwrapRefPack(*stored, name), b = UnwrapRefPack(*package, name);
      if (a && b && a->content == b->content) continue;
      why = copy + " in the archive is not the package that was made";
      break;
    }
    if (why) faults.push_back({boot, *why});
  }
  return faults;
}

std::string DescribeFaults(const std::vector<PackageFault>& faults) {
  std::vector<std::string> items;
  // Boot 300 with the reason "no texture" becomes "300 (no texture)".
  for (const PackageFault& f : faults) items.push_back(f.boot + " (" + f.why + ")");
  return ListForMessage(items);
}

}  // namespace tarvex
