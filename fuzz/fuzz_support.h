// What the fuzz harnesses share: one fuzz input split into several files,
// the game's fixture files every harness starts from, and a check that
// stops the run with a message when an invariant breaks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace tarvex::fuzz {

// An input holding several files: each is a 32-bit little-endian length,
// then that many bytes; a length that runs past the end takes what is left.
// At most `maxChunks` files are taken; missing ones come back absent.
inline std::vector<Bytes> SplitChunks(ByteSpan data, std::size_t maxChunks) {
  std::vector<Bytes> chunks;
  ByteReader r(data);
  while (chunks.size() < maxChunks && r.Has(4)) {
    std::size_t length = r.U32LE();
    if (length > r.remaining()) length = r.remaining();
    ByteSpan s = r.Take(length);
    chunks.emplace_back(s.begin(), s.end());
  }
  return chunks;
}

inline Bytes JoinChunks(const std::vector<Bytes>& chunks) {
  Bytes out;
  for (const Bytes& c : chunks) {
    std::uint8_t length[4];
    StoreU32LE(length, static_cast<std::uint32_t>(c.size()));
    out.insert(out.end(), length, length + 4);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

inline Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\n*** invariant broken at %s:%d: %s\n", file, line, what);
  std::abort();
}

}  // namespace tarvex::fuzz

// Stops the fuzzer with a report (libFuzzer saves the input) when `cond`
// does not hold.
#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) ::tarvex::fuzz::Fail(#cond, __FILE__, __LINE__);         \
  } while (0)
