// FSH packages as anyone may have left them: the reader checks the whole
// structure; an entry it finds damaged is neither decoded nor written, and
// whatever it accepts decodes, takes new pixels in place without changing
// any other byte or how the package reads, and writes out again as a new
// collection that reads back with the same entries. What a texture slot
// makes of the same bytes, stored in the game's archive, is a picture within
// the slot's limits or nothing.
#include "formats/fsh/fsh.h"
#include "fuzz/fuzz_support.h"
#include "workspace/game_textures.h"
#include "layout/game_files.h"

using namespace tarvex;

namespace {

// Pictures larger than this are left to the reader's checks alone, to
// keep each run short.
constexpr std::uint64_t kMaxPixels = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes file(data, data + size);
  if (auto shown = GameTextureFromPackage(file, "zdata_04.big: t20__175.fsh")) {
    const Picture& p = **shown;
    FUZZ_CHECK(p.width > 0 && p.height > 0 && p.width <= kMaxGameTextureSide && p.height <= kMaxGameTextureSide);
    FUZZ_CHECK(p.pixels.size() == std::size_t(p.width) * std::size_t(p.height));
  }
  auto fsh = ParseFsh(file, PackageName("175"));
  if (!fsh) {
    FUZZ_CHECK(!fsh.error().message.empty());
    return 0;
  }
  std::vector<FshNewEntry> rewritten;
  for (const FshEntry& e : fsh->entries) {
    FUZZ_CHECK(e.offset < e.end && e.end <= size);
    FUZZ_CHECK(fsh->Find(e.name) != nullptr);
    std::vector<std::string> texts;
    for (const FshAttachment& a : e.attachments) {
      FUZZ_CHECK(a.offset < a.end && a.end <= size);
      if (a.code == kFshTextAttachment)
        if (auto text = FshAttachmentText(file, a)) texts.push_back(*text);
    }
    if (e.problem) {
      FUZZ_CHECK(!DecodeFshEntry(file, e, PackageName("175")).ok());
      Bytes untouched = file;
      FUZZ_CHECK(!ReplaceFshPixels(untouched, e, RgbaImage{e.width, e.height, {}}, PackageName("175")).ok());
      FUZZ_CHECK(!CheckFshPixelsFit(file.size(), e, e.width, e.height, PackageName("175")).ok());
      FUZZ_CHECK(untouched == file);
      continue;
    }
    if (e.pixelBytes == 0 || e.compressed || std::uint64_t(e.width) * std::uint64_t(e.height) > kMaxPixels) continue;
    FUZZ_CHECK(e.pixelOffset + e.pixelBytes <= e.end);
    for (const FshAttachment& a : e.attachments) FUZZ_CHECK(a.offset >= e.pixelOffset + e.pixelBytes);
    auto picture = DecodeFshEntry(file, e, PackageName("175"));
    if (!picture) continue;
    FUZZ_CHECK(picture->width == e.width && picture->height == e.height);
    FUZZ_CHECK(picture->rgba.size() == std::size_t(e.width) * std::size_t(e.height) * 4);

    // New pixels go over the entry's pixel data and nowhere else.
    Bytes changed = file;
    FUZZ_CHECK(CheckFshPixelsFit(file.size(), e, picture->width, picture->height, PackageName("175")).ok());
    FUZZ_CHECK(ReplaceFshPixels(changed, e, *picture, PackageName("175")).ok());
    FUZZ_CHECK(changed.size() == file.size());
    FUZZ_CHECK(std::equal(file.begin(), file.begin() + e.pixelOffset, changed.begin()));
    const std::size_t pixelEnd = e.pixelOffset + e.pixelBytes;
    FUZZ_CHECK(std::equal(file.begin() + static_cast<std::ptrdiff_t>(pixelEnd), file.end(),
                          changed.begin() + static_cast<std::ptrdiff_t>(pixelEnd)));
    // The package reads as before: every entry keeps its problem or its
    // attachments.
    auto again = ParseFsh(changed, PackageName("175"));
    FUZZ_CHECK(again.ok() && again->entries.size() == fsh->entries.size());
    for (std::size_t k = 0; k < again->entries.size(); ++k) {
      const FshEntry &before = fsh->entries[k], &after = again->entries[k];
      FUZZ_CHECK(after.problem.has_value() == before.problem.has_value());
      if (after.problem) FUZZ_CHECK(after.problem->message == before.problem->message);
      FUZZ_CHECK(after.attachments.size() == before.attachments.size());
    }

    if (e.name.size() == 4) rewritten.push_back({e.name, e.format, *picture, e.mipmaps, texts});
  }
  if (rewritten.empty() || fsh->directoryTag.size() != 4) return 0;
  auto written = WriteFsh(fsh->directoryTag, rewritten);
  if (!written) return 0;  // names or formats a new collection cannot take
  auto back = ParseFsh(*written, "new.fsh");
  FUZZ_CHECK(back.ok());
  FUZZ_CHECK(back->declaredSize == written->size());
  FUZZ_CHECK(back->entries.size() == rewritten.size());
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    const FshEntry& e = back->entries[i];
    FUZZ_CHECK(e.name == rewritten[i].name && e.format == rewritten[i].format);
    FUZZ_CHECK(e.width == rewritten[i].picture.width && e.height == rewritten[i].picture.height);
    FUZZ_CHECK(DecodeFshEntry(*written, e, "new.fsh").ok());
  }
  return 0;
}
