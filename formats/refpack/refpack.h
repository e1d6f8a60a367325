// RefPack, the LZ77 compression of the game's archive entries.
//
// A stream begins with the signature 10 FB and the uncompressed size as a
// 24-bit big-endian number; then come commands, each a few bytes of
// control followed by up to 3 (or 4 to 112) literal bytes, that copy
// literals or repeat earlier output (offsets up to 128 KiB, lengths up to
// 1028), ended by a stop command.
#pragma once

#include <cstddef>
#include <string>

#include "base/bytes.h"
#include "base/result.h"

namespace tarvex {

// The largest input the 24-bit size field can describe.
inline constexpr std::size_t kRefPackMaxSize = 0xFFFFFF;

// True when the data begins with the signature 10 FB and holds a whole
// header, as the index build recognises a compressed entry.
bool IsRefPack(ByteSpan data);

// The uncompressed size from the header; zero when there is no header.
std::size_t RefPackDeclaredSize(ByteSpan data);

struct RefPackOptions {
  // How many earlier positions with the same three leading bytes are tried
  // for each match (a quarter as many for the look ahead); more finds longer
  // matches, slower.
  int maxChain = 16;
  // Look one byte ahead before taking a repeat shorter than this many bytes
  // (smaller output); 0 never looks ahead.
  int lazyBelow = 16;
  // A repeat this long ends the search at once.
  int niceLength = 1028;
};

// Compresses `data` (at most kRefPackMaxSize bytes). `what` names the input
// in the error message.
Result<Bytes> RefPackCompress(ByteSpan data, const std::string& what = "input",
                              const RefPackOptions& options = {});

// Decompresses a whole stream; fails on a bad signature, a truncated
// stream, a back reference before the start of the output, output beyond
// the declared size, or a stream that ends before the declared size.
Result<Bytes> RefPackDecompress(ByteSpan data, const std::string& what = "input");

}  // namespace tarvex
