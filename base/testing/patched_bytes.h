// Hand-made damage for the format tests: a copy of good bytes with a few
// overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/bytes.h"

namespace tarvex {

// `data` with `bytes` written over it from `at` on.
inline Bytes Patched(Bytes data, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
  for (auto v : bytes) data[at++] = v;
  return data;
}

}  // namespace tarvex
