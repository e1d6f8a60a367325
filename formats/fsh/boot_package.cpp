#include "formats/fsh/boot_package.h"

#include "formats/fsh/fsh.h"

namespace tarvex {

std::string PackageName(const std::string& boot) { return "t20__" + boot + ".fsh"; }

Result<RgbaImage> DecodeStoredTexture(ByteSpan stored, const std::string& textureName, const std::string& what,
                                      const StoredTextureLimits& limits) {
  Bytes unpacked;
  ByteSpan package = stored;
  if (IsRefPack(stored)) {
    const std::size_t declared = RefPackDeclaredSize(stored);
    if (declared > limits.maxUnpackedBytes)
      return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(declared) +
                                                   " bytes once decompressed, more than the " +
                                                   std::to_string(limits.maxUnpackedBytes) + " taken");
    auto decompressed = RefPackDecompress(stored, what);
    if (!decompressed) return decompressed.error();
    unpacked = std::move(*decompressed);
    package = unpacked;
  } else if (stored.size() > limits.maxUnpackedBytes) {
    return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(stored.size()) + " bytes, more than the " +
                                                 std::to_string(limits.maxUnpackedBytes) + " taken");
  }
  auto fsh = ParseFsh(package, what);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(textureName);
  if (!entry) return MakeError(ErrorKind::NotFound, what + ": no texture named \"" + textureName + "\"");
  if (entry->width > limits.maxSide || entry->height > limits.maxSide)
    return MakeError(ErrorKind::OutOfLimits, what + ": texture \"" + textureName + "\" is " +
                                                 std::to_string(entry->width) + " x " + std::to_string(entry->height) +
                                                 " pixels, more than " + std::to_string(limits.maxSide) + " either way");
  return DecodeFshEntry(package, *entry, what);
}

}  // namespace tarvex
