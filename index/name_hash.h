// The game's file-name hash.
//
// The index fifa.fat finds every archived file by a 32-bit hash of its name
// as the archive's table of contents spells it. The engine keeps the hash
// value; the hash text, in the package stamp and on the command line, is
// ten characters: the hash value's four bytes, low byte first, then the
// low byte of (hash value * 33).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// The 32-bit hash of a name: h = 0x0047B8A2, then h = (h + c) * 33 for each
// byte c, with unsigned wrap-around. No normalisation: case, slashes and
// surrounding characters all count.
std::uint32_t HashValue(std::string_view name);

// The ten upper-case hexadecimal characters of the hash text of `name`.
std::string HashName(std::string_view name);

// The hash text of a hash value.
std::string HashText(std::uint32_t value);

}  // namespace tarvex
