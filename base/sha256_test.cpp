/*
 * Checks digests against fixed values, the hexadecimal text in both directions, and that a message
 * fed in pieces gives the digest of the whole. Sha256Of covers whole messages; the last test makes
 * the Add and Finish calls itself.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Values wrap after 255, so 256 bytes hold each byte value once.
Bytes Counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i);
  return b;
}

// Digests from Python's hashlib: the FIPS 180-4 examples, lengths either
// side of the padding's boundary, and a long message.
TEST(Sha256, DigestsMatchAnIndependentImplementation) {
  // The third message is 56 bytes long: with the 0x80 byte and the 8-byte length it no longer fits
  // one 64-byte block, so its padding runs into a second.
  const struct {
    Bytes data;
    const char* digest;
  } cases[] = {
      {Of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {Bytes(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Text(Sha256Of(c.data)), c.digest) << c.data.size() << " bytes";
}

TEST(Sha256, TextReadsBackOnlyAsWritten) {
  const Sha256Digest digest = Sha256Of(Bytes{1, 2, 3});
  const std::string text = Sha256Text(digest);
  ASSERT_TRUE(Sha256FromText(text));
  EXPECT_EQ(*Sha256FromText(text), digest);
  std::string upper = text;
  upper[0] = 'A';
  std::string gap = text;
  gap[10] = ' ';
  // In order: 63 digits, 65 digits, an upper-case digit, a blank among the digits, and no text at
  // all.
  for (const std::string& bad : {text.substr(1), text + "0", upper, gap, std::string()})
    EXPECT_FALSE(Sha256FromText(bad)) << bad;
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  // 768 bytes 0, 1, ..., 255 three times (hashlib).
  Bytes data;
  for (int i = 0; i < 3; ++i) {
    const Bytes part = Counting(256);
    data.insert(data.end(), part.begin(), part.end());
  }
  const char* want = "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363";
  // The sizes lie around the 64-byte block, so pieces end inside a block, exactly at its end and
  // beyond it; 500 covers several blocks in one call and leaves a last piece of 268.
  for (std::size_t piece : {1u, 55u, 63u, 64u, 65u, 500u}) {
    Sha256 sha;
    for (std::size_t at = 0; at < data.size(); at += piece)
      sha.Add(ByteSpan(data).subspan(at, std::min(piece, data.size() - at)));
    EXPECT_EQ(Sha256Text(sha.Finish()), want) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace tarvex
