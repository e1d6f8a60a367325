/*
 * Checks the RefPack decoder, signature test, unwrap step and compressor against byte-level
 * streams and against each other. A well-formed stream is 10 FB, a three-byte big-endian output
 * size, then commands up to a stop command (FC to FF). The table-driven tests loop over rows and
 * print the row's `what` when a check fails. Compressor tests feed its output back through the
 * decoder, so they mean little unless the decoder tests pass.
 */
#include "formats/refpack/refpack.h"

#include <gtest/gtest.h>

#include <random>

namespace tarvex {
namespace {

// Takes ints so that hex values and characters can be mixed in one list; each is cut to its low
// eight bits.
Bytes Stream(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Streams written by hand from the command layout, so that a fault shared by
// the compressor and the decompressor cannot hide.
TEST(RefPackDecompress, EachCommandFormAsDocumented) {
  // In the first row 1B 02 means three literals, then a copy of 6 + 3 = 9 bytes from distance 2 +
  // 1 = 3, giving the declared 12. The copy is longer than its distance, so it must run forward
  // byte by byte and read what it has just written. In the third row E0 carries four literals, C0
  // 00 03 00 copies five bytes from distance 4, and FD stops with one last literal: 4 + 5 + 1 =
  // 10.
  struct Case {
    const char* what;
    Bytes stream;
    const char* expected;
  } cases[] = {
      {"2-byte repeat with 3 literals", Stream({0x10, 0xFB, 0, 0, 12, 0x1B, 0x02, 'a', 'b', 'c', 0xFC}), "abcabcabcabc"},
      {"3-byte repeat with 3 literals", Stream({0x10, 0xFB, 0, 0, 8, 0x81, 0xC0, 0x02, 'x', 'y', 'z', 0xFC}), "xyzxyzxy"},
      {"literal run, 4-byte repeat, stop with 1 literal",
       Stream({0x10, 0xFB, 0, 0, 10, 0xE0, 'a', 'b', 'c', 'd', 0xC0, 0x00, 0x03, 0x00, 0xFD, 'z'}), "abcdabcdaz"},
      {"stop only", Stream({0x10, 0xFB, 0, 0, 0, 0xFC}), ""},
  };
  for (const auto& c : cases) {
    auto out = RefPackDecompress(c.stream);
    // ASSERT rather than EXPECT, because `*out` below needs a value; a failure here also skips the
    // remaining rows.
    ASSERT_TRUE(out.ok()) << c.what << ": " << out.error().message;
    EXPECT_EQ(Text(*out), c.expected) << c.what;
  }
}

TEST(RefPackDecompress, RejectsBrokenStreams) {
  // Truncated is expected where the input ends too early, Malformed where the bytes present
  // contradict the format or the declared size. In the back reference row, 09 01 asks for distance
  // 2 when only the one literal has been written. In the last row a lone stop command cannot
  // account for a declared size of FF FF FF.
  struct Case {
    const char* what;
    Bytes stream;
    const char* message;
    ErrorKind kind;
  } cases[] = {
      {"no signature", Stream({0x10, 0xFA, 0, 0, 1, 0xFD, 'a'}), "not a RefPack stream", ErrorKind::Malformed},
      {"header cut short", Stream({0x10, 0xFB, 0}), "header cut short", ErrorKind::Truncated},
      {"no stop command", Stream({0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd'}), "without a stop command",
       ErrorKind::Truncated},
      {"command cut short", Stream({0x10, 0xFB, 0, 0, 9, 0xC0, 0x00}), "cut short", ErrorKind::Truncated},
      {"literals cut short", Stream({0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b'}), "past the end of the stream",
       ErrorKind::Truncated},
      {"back reference before the start", Stream({0x10, 0xFB, 0, 0, 5, 0x09, 0x01, 'a', 0xFC}), "before the start",
       ErrorKind::Malformed},
      {"more output than declared", Stream({0x10, 0xFB, 0, 0, 3, 0xE0, 'a', 'b', 'c', 'd', 0xFC}), "past the end",
       ErrorKind::Malformed},
      {"stop before the declared size", Stream({0x10, 0xFB, 0, 0, 7, 0xFD, 'a'}), "before the declared size",
       ErrorKind::Malformed},
      {"declared size no stream can reach", Stream({0x10, 0xFB, 0xFF, 0xFF, 0xFF, 0xFC}), "cannot come from",
       ErrorKind::Malformed},
  };
  for (const auto& c : cases) {
    auto out = RefPackDecompress(c.stream, "t20__1.fsh");
    ASSERT_FALSE(out.ok()) << c.what;
    EXPECT_NE(out.error().message.find("t20__1.fsh"), std::string::npos) << c.what;
    EXPECT_NE(out.error().message.find(c.message), std::string::npos) << c.what << ": " << out.error().message;
    EXPECT_EQ(out.error().kind, c.kind) << c.what;
  }
}

// One test says what is RefPack: the decoder decodes exactly that and the
// unwrap decompresses exactly that, taking anything else as plain data.
TEST(IsRefPack, SignatureDecoderAndUnwrapAgree) {
  const Bytes stream = Stream({0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd', 0xFC});
  // Changes only the two signature bytes of a copy, so a different result can come from nothing
  // but the signature.
  auto firstTwo = [&](std::uint8_t b0, std::uint8_t b1) {
    Bytes b = stream;
    b[0] = b0;
    b[1] = b1;
    return b;
  };
  struct Case {
    const char* what;
    Bytes stored;
    bool refPack;
    bool decodes;
  } cases[] = {
      {"10 FB", stream, true, true},
      {"10 FA", firstTwo(0x10, 0xFA), false, false},
      {"11 FB, a header form with the compressed size", firstTwo(0x11, 0xFB), false, false},
      {"90 FB, a header form with 32-bit sizes", firstTwo(0x90, 0xFB), false, false},
      {"FB 10", firstTwo(0xFB, 0x10), false, false},
      {"10 FB with its header cut", Stream({0x10, 0xFB, 0}), true, false},
      {"10 alone", Stream({0x10}), false, false},
      {"nothing", {}, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRefPack(c.stored), c.refPack) << c.what;
    EXPECT_EQ(RefPackDecompress(c.stored).ok(), c.decodes) << c.what;
    auto unwrapped = UnwrapRefPack(c.stored, "t20__1.fsh");
    if (!c.refPack) {
      ASSERT_TRUE(unwrapped.ok()) << c.what;
      EXPECT_FALSE(unwrapped->compressed) << c.what;
      EXPECT_EQ(unwrapped->content, c.stored) << c.what;
    } else if (c.decodes) {
      ASSERT_TRUE(unwrapped.ok()) << c.what;
      EXPECT_TRUE(unwrapped->compressed) << c.what;
      EXPECT_EQ(Text(unwrapped->content), "abcd") << c.what;
    } else {
      // Only the row with the cut header gets here: two signature bytes are enough to count as
      // RefPack, so the unwrap must report the error and not hand the bytes back as plain data.
      ASSERT_FALSE(unwrapped.ok()) << c.what;
      EXPECT_EQ(unwrapped.error().kind, ErrorKind::Truncated) << c.what;
    }
  }
}

// The limit holds for the content, compressed or not, and a stream is
// refused by its declared size before anything is decompressed.
TEST(UnwrapRefPack, ContentWithinTheLimit) {
  const Bytes four = Stream({0x10, 0xFB, 0, 0, 4, 0xE0, 'a', 'b', 'c', 'd', 0xFC});
  // FF is a stop command that announces three literals, and none follow. Decoding first would
  // therefore fail in another way than the OutOfLimits expected below.
  const Bytes declaresMore = Stream({0x10, 0xFB, 0, 0, 5, 0xFF});  // no stream behind the header
  struct Case {
    const char* what;
    Bytes stored;
    std::size_t limit;
    const char* refused;  // nullptr: taken
  } cases[] = {
      {"stream at the limit", four, 4, nullptr},
      {"stream over the limit", four, 3, "t20__1.fsh: 4 bytes once decompressed, more than the 3 taken"},
      {"declared size over the limit, not decoded", declaresMore, 4,
       "t20__1.fsh: 5 bytes once decompressed, more than the 4 taken"},
      {"plain bytes at the limit", Bytes(6, 'x'), 6, nullptr},
      {"plain bytes over the limit", Bytes(7, 'x'), 6, "t20__1.fsh: 7 bytes, more than the 6 taken"},
  };
  for (const auto& c : cases) {
    auto unwrapped = UnwrapRefPack(c.stored, "t20__1.fsh", c.limit);
    if (!c.refused) {
      ASSERT_TRUE(unwrapped.ok()) << c.what << ": " << unwrapped.error().message;
      EXPECT_LE(unwrapped->content.size(), c.limit) << c.what;
      continue;
    }
    ASSERT_FALSE(unwrapped.ok()) << c.what;
    EXPECT_EQ(unwrapped.error().kind, ErrorKind::OutOfLimits) << c.what;
    EXPECT_EQ(unwrapped.error().message, c.refused) << c.what;
  }
}

// The fixed seed gives the same bytes on every run. `alphabet` must be above zero; 4 yields only
// the values 0 to 3, which makes the noise compressible.
Bytes Random(std::size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng() % alphabet);
  return b;
}

// A block of noise repeated at a given distance: the distances straddle the
// reach of each command form.
Bytes RepeatAt(std::size_t distance, std::size_t length) {
  Bytes b = Random(distance, 7);
  // Copied out first because a vector must not insert a range of its own elements. The repeat is
  // never longer than `distance`; RepeatAt(1024, 3) gives 1027 bytes.
  Bytes head(b.begin(), b.begin() + std::min(length, b.size()));
  b.insert(b.end(), head.begin(), head.end());
  return b;
}

TEST(RefPackCompress, RoundTripsAndShrinks) {
  // The command forms reach back 1024, 16384 and 131072 bytes, with shortest copies of 3, 4 and 5
  // bytes. The rows at 1024, 1025, 16384 and 16385 use the shortest length for the form their
  // distance needs. At 131072 the input is 133072 bytes and the limit about 132414, which the
  // compressor can only meet by using the repeat. 131073 is out of reach, so the bytes must be
  // stored another way and still round-trip.
  struct Case {
    const char* what;
    Bytes data;
    double maxRatio;  // compressed / original, at most
  } cases[] = {
      {"empty", {}, 10},
      {"one byte", Bytes{42}, 10},
      {"three bytes", Bytes{1, 2, 3}, 10},
      {"one value 100000 times", Bytes(100000, 0xAB), 0.01},
      {"noise", Random(70000, 1), 1.02},
      {"four-letter noise", Random(70000, 2, 4), 0.5},
      {"repeat at 1024", RepeatAt(1024, 3), 1.1},
      {"repeat at 1025", RepeatAt(1025, 4), 1.1},
      {"repeat at 16384", RepeatAt(16384, 4), 1.1},
      {"repeat at 16385", RepeatAt(16385, 5), 1.1},
      {"repeat at 131072", RepeatAt(131072, 2000), 0.995},  // found: less than the literals
      {"repeat at 131073", RepeatAt(131073, 2000), 1.1},
  };
  for (const auto& c : cases) {
    for (int lazyBelow : {0, 32}) {
      auto packed = RefPackCompress(c.data, "x", {.maxChain = 48, .lazyBelow = lazyBelow});
      ASSERT_TRUE(packed.ok()) << c.what;
      EXPECT_EQ(RefPackDeclaredSize(*packed), std::optional<std::uint32_t>(c.data.size())) << c.what;
      EXPECT_TRUE(IsRefPack(*packed)) << c.what;
      // The extra 8 bytes leave room for the five-byte header and the stop command; for empty
      // input, where the ratio gives 0, they are the whole allowance.
      EXPECT_LE(double(packed->size()), c.maxRatio * double(c.data.size()) + 8) << c.what;
      auto back = RefPackDecompress(*packed);
      ASSERT_TRUE(back.ok()) << c.what << ": " << back.error().message;
      EXPECT_EQ(*back, c.data) << c.what;
    }
  }
}

TEST(RefPackCompress, LargestInputAndOneByteMore) {
  Bytes big(kRefPackMaxSize, 0);
  // Breaks up the zeros with markers whose values change from one to the next (0, 253, 250, ...),
  // so that a misplaced copy shows in the comparison.
  for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<std::uint8_t>(i);
  auto packed = RefPackCompress(big);
  ASSERT_TRUE(packed.ok());
  auto back = RefPackDecompress(*packed);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, big);

  // Grows the same buffer, so this has to come after the round trip has been compared with it.
  big.push_back(0);
  auto tooBig = RefPackCompress(big, "huge.fsh");
  ASSERT_FALSE(tooBig.ok());
  EXPECT_NE(tooBig.error().message.find("huge.fsh"), std::string::npos);
}

TEST(RefPackCompress, SameInputSameOutput) {
  Bytes data = Random(50000, 3, 16);
  EXPECT_EQ(*RefPackCompress(data), *RefPackCompress(data));
}

}  // namespace
}  // namespace tarvex
