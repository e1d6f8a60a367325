// SHA-256 (FIPS 180-4), for telling file versions and archive tables apart
// by content and for the digests the run log gives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace tarvex {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Add(ByteSpan data);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Block(const std::uint8_t* p);
  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

Sha256Digest Sha256Of(ByteSpan data);
// 64 lower-case hexadecimal digits.
std::string Sha256Text(const Sha256Digest& digest);
// The digest Sha256Text wrote: exactly 64 lower-case hexadecimal digits,
// or none.
std::optional<Sha256Digest> Sha256FromText(std::string_view text);

}  // namespace tarvex
