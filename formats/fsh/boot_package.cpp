/*
 * Takes one named texture out of a stored package in stages: unpack, parse, look up, check the
 * size, decode. Each stage returns its error at once, so the next one works only on what the
 * earlier ones accepted.
 */
#include "formats/fsh/boot_package.h"

#include "formats/fsh/fsh.h"

namespace tarvex {

Result<RgbaImage> DecodeStoredTexture(ByteSpan stored, const std::string& textureName, const std::string& what,
                                      const StoredTextureLimits& limits) {
  auto unwrapped = UnwrapRefPack(stored, what, limits.maxUnpackedBytes);
  if (!unwrapped) return unwrapped.error();
  const Bytes& package = unwrapped->content;
  auto fsh = ParseFsh(package, what);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(textureName);
  if (!entry) return MakeError(ErrorKind::NotFound, what + ": no texture named \"" + textureName + "\"");
  // Both sides are known from the entry header, so a texture that is too large is refused before
  // its pixels are decoded. A side equal to maxSide passes.
  if (entry->width > limits.maxSide || entry->height > limits.maxSide)
    return MakeError(ErrorKind::OutOfLimits, what + ": texture \"" + textureName + "\" is " +
                                                 std::to_string(entry->width) + " x " + std::to_string(entry->height) +
                                                 " pixels, more than " + std::to_string(limits.maxSide) + " either way");
  return DecodeFshEntry(package, *entry, what);
}

}  // namespace tarvex
