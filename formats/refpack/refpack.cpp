/*
 * Compresses and decompresses RefPack streams. The compressor walks the input once, asks
 * MatchFinder for an earlier repeat at each position it stops at, and hands the chosen repeats to
 * Writer, which codes the bytes between them as literals. A position must be searched before it is
 * inserted, and positions are inserted in rising order without gaps. The decompressor checks the
 * declared size before allocating the output, then runs commands until a stop command, checking
 * each copy against the input and output bounds.
 */
#include "formats/refpack/refpack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace tarvex {
namespace {

// Must stay a power of two, because kWindow - 1 serves as the index mask of prev_. The longest
// command has 17 offset bits, enough for exactly this distance.
constexpr int kWindow = 131072;     // farthest back reference
constexpr int kMaxMatch = 1028;     // longest repeat of one command
// The run is coded in fours from 0xE0, so 112 gives 0xFB, the last value below the stop commands
// at 0xFC.
constexpr int kMaxLiteralRun = 112; // longest literal command
constexpr int kHashBits = 17;

// Control bytes of the shortest command that codes a repeat, or 0 when no
// command can code it.
inline int MatchCost(int length, int offset) {
  // Farther repeats must be longer to be codable: length 3 at offset 1025 and length 4 at offset
  // 16385 both give 0.
  if (length >= 3 && length <= 10 && offset <= 1024) return 2;
  if (length >= 4 && length <= 67 && offset <= 16384) return 3;
  if (length >= 5 && length <= kMaxMatch && offset <= kWindow) return 4;
  return 0;
}

struct Match {
  int length = 0;
  int offset = 0;
  int score = 0;  // bytes saved against literals: length - control bytes
};

// Hash chains over the last 128 KiB: head[] holds the newest position of
// each hash of three bytes, prev[] links each position to the one before
// it with the same hash.
class MatchFinder {
 public:
  MatchFinder(const std::uint8_t* data, int size, int niceLength)
      : data_(data), size_(size), niceLength_(niceLength), head_(1u << kHashBits, -1), prev_(kWindow, -1) {}

  void Insert(int pos) {
    if (pos + 3 > size_) return;
    const std::uint32_t h = Hash(pos);
    // The old head must be saved before it is replaced. The slot is shared with the position
    // kWindow earlier, whose link is lost here; this is why Find has to run before its position is
    // inserted.
    prev_[pos & (kWindow - 1)] = head_[h];
    head_[h] = pos;
  }

  // The best codable repeat for `pos`, which must not be inserted yet,
  // trying at most `maxChain` earlier positions.
  Match Find(int pos, int maxChain) const {
    Match best;
    if (pos + 3 > size_) return best;
    const int limit = std::min(kMaxMatch, size_ - pos);
    const std::uint8_t* cur = data_ + pos;
    int candidate = head_[Hash(pos)];
    for (int chain = maxChain; candidate >= 0 && chain > 0; --chain) {
      const int offset = pos - candidate;
      // The chain runs from newest to oldest, so all further candidates would be out of reach too.
      if (offset > kWindow) break;
      const std::uint8_t* ref = data_ + candidate;
      // A farther candidate only matters when it repeats more than the best
      // so far; checking the byte after the best length rejects most cheaply.
      const bool longer = best.length == 0 || ref[best.length] == cur[best.length];
      // Different byte triples can share a hash, so the three bytes are compared themselves.
      if (longer && ref[0] == cur[0] && ref[1] == cur[1] && ref[2] == cur[2]) {
        int length = 3;
        while (length < limit && ref[length] == cur[length]) ++length;
        const int cost = MatchCost(length, offset);
        // Length alone does not decide: 10 bytes at offset 100 save 8, and 11 bytes at offset 2000
        // also save 8 because their command is one byte longer. On a tie the nearer one stays.
        if (cost != 0 && length - cost > best.score) {
          best = {length, offset, length - cost};
          // Stopping at `limit` also keeps cur[best.length] inside the data for the next
          // candidate.
          if (length == limit || length >= niceLength_) break;
        }
      }
      candidate = prev_[candidate & (kWindow - 1)];
      if (candidate >= pos) break;
    }
    return best;
  }

 private:
  std::uint32_t Hash(int pos) const {
    const std::uint8_t* p = data_ + pos;
    const std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
    // The product wraps at 32 bits; its top 17 bits are a valid index into head_.
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const std::uint8_t* data_;
  int size_;
  int niceLength_;
  std::vector<int> head_;
  std::vector<int> prev_;
};

// Builds the stream. The bytes from literalStart_ up to the next repeat are pending literals; the
// input is not copied and must outlive the writer.
class Writer {
 public:
  Writer(const std::uint8_t* data, std::size_t size) : data_(data) {
    out_.reserve(size / 2 + 64);
    out_.assign(std::begin(kRefPackSignature), std::end(kRefPackSignature));
    out_.resize(kRefPackHeaderBytes);
    StoreU24BE(out_.data() + 2, static_cast<std::uint32_t>(size));
  }

  // Writes literal commands until at most three literals are pending.
  void FlushLongLiterals(int upTo) {
    while (upTo - literalStart_ > 3) {
      // Literal commands carry multiples of four. With 118 bytes pending, runs of 112 and 4 are
      // written and 2 remain for the low bits of the next command.
      const int run = std::min(kMaxLiteralRun, (upTo - literalStart_) & ~3);
      out_.push_back(static_cast<std::uint8_t>(0xE0 + (run / 4 - 1)));
      Append(literalStart_, run);
    }
  }

  // Expects a repeat that MatchCost accepts: the branches test only the upper bounds, so a length
  // of 3 at offset 2000 would be coded wrongly.
  void Repeat(int pos, int length, int offset) {
    FlushLongLiterals(pos);
    const int plain = pos - literalStart_;
    const int d = offset - 1;
    if (length <= 10 && offset <= 1024) {
      // Length 5 at offset 300 with 2 literals gives d = 299 and the bytes 2A 2B.
      out_.push_back(static_cast<std::uint8_t>(((d >> 8) << 5) | ((length - 3) << 2) | plain));
      out_.push_back(static_cast<std::uint8_t>(d));
    } else if (length <= 67 && offset <= 16384) {
      out_.push_back(static_cast<std::uint8_t>(0x80 | (length - 4)));
      out_.push_back(static_cast<std::uint8_t>((plain << 6) | (d >> 8)));
      out_.push_back(static_cast<std::uint8_t>(d));
    } else {
      // Length 1000 at offset 100000 with 3 literals gives d = 0x1869F and the bytes DF 86 9F E3.
      out_.push_back(static_cast<std::uint8_t>(0xC0 | ((d >> 16) << 4) | (((length - 5) >> 8) << 2) | plain));
      out_.push_back(static_cast<std::uint8_t>(d >> 8));
      out_.push_back(static_cast<std::uint8_t>(d));
      out_.push_back(static_cast<std::uint8_t>(length - 5));
    }
    Append(literalStart_, plain);
    // Skips the repeated bytes, which the command already covers.
    literalStart_ = pos + length;
  }

  Bytes Finish(int size) {
    FlushLongLiterals(size);
    const int plain = size - literalStart_;
    // The stop command takes the last 0 to 3 literals; empty input becomes the header and a single
    // FC.
    out_.push_back(static_cast<std::uint8_t>(0xFC | plain));
    Append(literalStart_, plain);
    return std::move(out_);
  }

 private:
  void Append(int& from, int count) {
    out_.insert(out_.end(), data_ + from, data_ + from + count);
    from += count;
  }

  const std::uint8_t* data_;
  Bytes out_;
  int literalStart_ = 0;
};

}  // namespace

bool IsRefPack(ByteSpan data) {
  return data.size() >= 2 && data[0] == kRefPackSignature[0] && data[1] == kRefPackSignature[1];
}

std::optional<std::uint32_t> RefPackDeclaredSize(ByteSpan data) {
  if (!IsRefPack(data)) return std::nullopt;
  ByteReader r(data, 2);
  const std::uint32_t size = r.U24BE();
  if (!r.ok()) return std::nullopt;
  return size;
}

Result<Bytes> RefPackCompress(ByteSpan data, const std::string& what, const RefPackOptions& options) {
  if (data.size() > kRefPackMaxSize)
    return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(data.size()) +
                     " bytes is more than a compressed stream can describe (16 MiB - 1)");
  const int size = static_cast<int>(data.size());
  MatchFinder finder(data.data(), size, std::max(3, options.niceLength));
  // The look one byte ahead only has to find something clearly better.
  const int chain = std::max(1, options.maxChain), lazyChain = std::max(1, chain / 4);
  Writer writer(data.data(), data.size());

  int pos = 0;
  Match current = finder.Find(0, chain);
  while (pos < size) {
    // Nothing is written for a byte without a repeat: it stays pending in the writer until the
    // next repeat or Finish.
    if (current.length == 0) {
      finder.Insert(pos);
      ++pos;
      current = finder.Find(pos, chain);
      continue;
    }
    // Inserted before the look ahead, so that the next position can find a repeat at offset 1, as
    // in a run of equal bytes.
    finder.Insert(pos);
    if (current.length < options.lazyBelow && pos + 1 < size) {
      const Match next = finder.Find(pos + 1, lazyChain);
      if (next.score > current.score) {
        // The repeat one byte later saves more: this byte goes as a literal.
        ++pos;
        current = next;
        continue;
      }
    }
    writer.Repeat(pos, current.length, current.offset);
    const int end = pos + current.length;
    // The covered positions are inserted as well, so that later repeats can start inside this one.
    for (int p = pos + 1; p < end; ++p) finder.Insert(p);
    pos = end;
    current = pos < size ? finder.Find(pos, chain) : Match{};
  }
  return writer.Finish(size);
}

Result<Bytes> RefPackDecompress(ByteSpan data, const std::string& what) {
  if (!IsRefPack(data)) return MakeError(ErrorKind::Malformed, what + ": not a RefPack stream (no 10 FB signature)");
  const auto declared = RefPackDeclaredSize(data);
  if (!declared) return MakeError(ErrorKind::Truncated, what + ": RefPack header cut short");
  const std::size_t size = *declared;
  // Every command yields at most 1028 + 3 bytes from at least 1 byte.
  if (size > data.size() * 1031 + 1031)
    return MakeError(ErrorKind::Malformed, what + ": declared size " + std::to_string(size) + " cannot come from " +
                     std::to_string(data.size()) + " compressed bytes");

  ByteReader in(data, kRefPackHeaderBytes);
  Bytes out(size);
  std::size_t produced = 0;
  auto fail = [&](ErrorKind kind, const std::string& why) {
    return MakeError(kind, what + ": " + why + " at compressed offset " + HexOffset(in.pos()) + " (output " +
                               std::to_string(produced) + " of " + std::to_string(size) + " bytes)");
  };
  // Copies n literals; when they do not fit, the kind of the fault: the
  // stream ends first, or they go past the declared size.
  auto literals = [&](std::size_t n) -> std::optional<ErrorKind> {
    ByteSpan s = in.Take(n);
    if (!in.ok()) return ErrorKind::Truncated;
    // `produced` never exceeds `size`, so the subtraction cannot wrap, as adding to `produced`
    // might.
    if (n > size - produced) return ErrorKind::Malformed;
    if (n != 0) std::memcpy(out.data() + produced, s.data(), n);
    produced += n;
    return std::nullopt;
  };

  for (;;) {
    const std::size_t commandAt = in.pos();
    const std::uint8_t b0 = in.U8();
    if (!in.ok()) return fail(ErrorKind::Truncated, "stream ends without a stop command");
    std::size_t plain = 0, length = 0, offset = 0;
    if (b0 < 0x80) {
      const std::uint8_t b1 = in.U8();
      plain = b0 & 3;
      length = ((b0 & 0x1C) >> 2) + 3;
      offset = ((b0 & 0x60) << 3) + b1 + 1;
    } else if (b0 < 0xC0) {
      const std::uint8_t b1 = in.U8(), b2 = in.U8();
      plain = b1 >> 6;
      length = (b0 & 0x3F) + 4;
      offset = ((b1 & 0x3F) << 8) + b2 + 1;
    } else if (b0 < 0xE0) {
      const std::uint8_t b1 = in.U8(), b2 = in.U8(), b3 = in.U8();
      plain = b0 & 3;
      length = ((b0 & 0x0C) << 6) + b3 + 5;
      offset = ((b0 & 0x10) << 12) + (b1 << 8) + b2 + 1;
    } else if (b0 < 0xFC) {
      if (auto fault = literals(((b0 & 0x1F) + 1) * 4))
        return fail(*fault, "literal run past the end of the stream or the output");
      continue;
    } else {
      if (auto fault = literals(b0 & 3))
        return fail(*fault, "final literals past the end of the stream or the output");
      if (produced != size) return fail(ErrorKind::Malformed, "stop command before the declared size");
      return out;
    }
    // One check covers all control bytes read above, before any value made from them is used.
    if (!in.ok()) return fail(ErrorKind::Truncated, "command cut short");
    if (auto fault = literals(plain)) return fail(*fault, "literals past the end of the stream or the output");
    // The literals just copied count as output here, so a repeat may reach into them. Going back
    // to the command makes the error show where it starts.
    if (offset > produced) {
      in.Seek(commandAt);
      return fail(ErrorKind::Malformed, "back reference " + std::to_string(offset) + " before the start of the output");
    }
    if (length > size - produced) return fail(ErrorKind::Malformed, "repeat past the declared size");
    std::uint8_t* dst = out.data() + produced;
    const std::uint8_t* src = dst - offset;
    // Must go byte by byte in rising order: with offset 1 and length 5, each step reads the byte
    // just written and the last byte is repeated five times.
    for (std::size_t i = 0; i < length; ++i) dst[i] = src[i];  // may overlap forwards
    produced += length;
  }
}

Result<Unwrapped> UnwrapRefPack(ByteSpan stored, const std::string& what, std::size_t maxContent) {
  if (!IsRefPack(stored)) {
    if (stored.size() > maxContent)
      return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(stored.size()) + " bytes, more than the " +
                                                   std::to_string(maxContent) + " taken");
    return Unwrapped{Bytes(stored.begin(), stored.end()), false};
  }
  // A header cut short has no declared size; it passes this check and RefPackDecompress reports it
  // as Truncated.
  if (const auto declared = RefPackDeclaredSize(stored); declared && *declared > maxContent)
    return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(*declared) +
                                                 " bytes once decompressed, more than the " +
                                                 std::to_string(maxContent) + " taken");
  auto content = RefPackDecompress(stored, what);
  if (!content) return content.error();
  return Unwrapped{std::move(*content), true};
}

}  // namespace tarvex
