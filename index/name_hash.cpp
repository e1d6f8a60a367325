/*
 * Hashes a name byte by byte in wrapping 32-bit arithmetic and spells the value as hexadecimal
 * text.
 */
#include "index/name_hash.h"

#include "base/bytes.h"

namespace tarvex {

std::uint32_t HashValue(std::string_view name) {
  std::uint32_t h = 0x0047B8A2u;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (char c : name) h = (h + static_cast<std::uint8_t>(c)) * 33u;
  return h;
}

std::string HashText(std::uint32_t value) {
  std::string text = LittleEndianHex(value, 4);
  AppendHexByte(text, static_cast<std::uint8_t>(value * 33u));
  return text;
}

std::string HashName(std::string_view name) { return HashText(HashValue(name)); }

}  // namespace tarvex
