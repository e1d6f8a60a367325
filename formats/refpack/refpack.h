// RefPack, the LZ77 compression of the game's archive entries.
//
// A stream begins with the signature 10 FB and the uncompressed size as a
// 24-bit big-endian number; then come commands, each a few bytes of
// control followed by up to 3 (or 4 to 112) literal bytes, that copy
// literals or repeat earlier output (offsets up to 128 KiB, lengths up to
// 1028), ended by a stop command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/result.h"

namespace tarvex {

// The largest input the 24-bit size field can describe.
inline constexpr std::size_t kRefPackMaxSize = 0xFFFFFF;
// The first two bytes of every stream.
inline constexpr std::uint8_t kRefPackSignature[2] = {0x10, 0xFB};
// The signature and the 24-bit uncompressed size.
inline constexpr std::size_t kRefPackHeaderBytes = 5;

// True when the data begins with the signature 10 FB. This is the one test
// of whether stored bytes are a RefPack stream: the decoder takes nothing
// else, the index build marks exactly these entries compressed, and the
// tools decompress exactly these. Other first bytes (10 FA, 11 FB) are
// plain data.
bool IsRefPack(ByteSpan data);

// The uncompressed size a stream's header declares; nothing when the data
// is not RefPack or ends before its header does.
std::optional<std::uint32_t> RefPackDeclaredSize(ByteSpan data);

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

// Decompresses a whole stream. Fails, by kind: Malformed for data that is
// not RefPack (see IsRefPack), a back reference before the start of the
// output, output beyond the declared size, or a stop before it; Truncated
// for a header or a stream that is cut short.
Result<Bytes> RefPackDecompress(ByteSpan data, const std::string& what = "input");

// Stored bytes as what they hold: decompressed when they are RefPack, as
// they are otherwise.
struct Unwrapped {
  Bytes content;
  bool compressed = false;  // whether `content` was decompressed
};

// The content of stored bytes (a package or an archive entry, which the
// tools keep compressed or plain). Fails with OutOfLimits, before anything
// is decompressed, when the content would be more than `maxContent` bytes,
// and as RefPackDecompress does for a stream that does not decompress.
// `what` names the bytes in the error.
Result<Unwrapped> UnwrapRefPack(ByteSpan stored, const std::string& what,
                                std::size_t maxContent = SIZE_MAX);

}  // namespace tarvex
