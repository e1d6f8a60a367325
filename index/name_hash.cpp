#include "index/name_hash.h"

namespace tarvex {

std::uint32_t HashValue(std::string_view name) {
  std::uint32_t h = 0x0047B8A2u;
  for (char c : name) h = (h + static_cast<std::uint8_t>(c)) * 33u;
  return h;
}

std::string HashText(std::uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  auto put = [&](std::uint32_t byte) {
    text += kDigits[(byte >> 4) & 15];
    text += kDigits[byte & 15];
  };
  for (int i = 0; i < 4; ++i) put((value >> (8 * i)) & 0xFF);
  put((value * 33u) & 0xFF);
  return text;
}

std::string HashName(std::string_view name) { return HashText(HashValue(name)); }

}  // namespace tarvex
