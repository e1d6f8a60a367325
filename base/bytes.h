// Bounds-checked reading and writing of little- and big-endian numbers.
//
// ByteReader keeps a sticky failure flag: a read past the end yields zero
// and marks the reader failed, so a parser can read a whole structure and
// check ok() once. All bounds checks are written so that they cannot
// overflow (n > size - pos, never pos + n > size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

class ByteReader {
 public:
  explicit ByteReader(ByteSpan data, std::size_t pos = 0) : data_(data), pos_(pos) {
    if (pos > data.size()) Fail();
  }

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
  bool Has(std::size_t n) const { return ok_ && n <= data_.size() - pos_; }

  void Seek(std::size_t pos) {
    if (pos > data_.size()) Fail();
    else pos_ = pos;
  }
  void Skip(std::size_t n) {
    if (!Has(n)) Fail();
    else pos_ += n;
  }

  std::uint8_t U8() {
    if (!Has(1)) return Fail(), 0;
    return data_[pos_++];
  }
  std::uint16_t U16LE() { return static_cast<std::uint16_t>(Le(2)); }
  std::uint16_t U16BE() { return static_cast<std::uint16_t>(Be(2)); }
  std::uint32_t U24LE() { return static_cast<std::uint32_t>(Le(3)); }
  std::uint32_t U24BE() { return static_cast<std::uint32_t>(Be(3)); }
  std::uint32_t U32LE() { return static_cast<std::uint32_t>(Le(4)); }
  std::uint32_t U32BE() { return static_cast<std::uint32_t>(Be(4)); }

  // The next n bytes, or an empty span (and failure) when fewer remain.
  ByteSpan Take(std::size_t n) {
    if (!Has(n)) return Fail(), ByteSpan{};
    ByteSpan s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  void Fail() { ok_ = false; }
  std::uint64_t Le(std::size_t n) {
    if (!Has(n)) return Fail(), 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += n;
    return v;
  }
  std::uint64_t Be(std::size_t n) {
    if (!Has(n)) return Fail(), 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += n;
    return v;
  }

  ByteSpan data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Stores into a buffer the caller has already sized; the caller checks bounds.
inline void StoreU16LE(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreU16BE(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void StoreU24LE(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void StoreU24BE(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (2 - i)));
}
inline void StoreU32LE(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void StoreU32BE(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// Hexadecimal digits as the program writes them: upper case.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends `b` as two digits ("0A").
inline void AppendHexByte(std::string& s, std::uint8_t b) {
  s += kHexDigits[b >> 4];
  s += kHexDigits[b & 15];
}

// The low `count` bytes of `value`, least significant first, two digits
// each: LittleEndianHex(0x1234, 3) is "341200".
inline std::string LittleEndianHex(std::uint64_t value, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) AppendHexByte(s, static_cast<std::uint8_t>(value >> (8 * i)));
  return s;
}

// The other way, for tables written as such text: the number whose bytes,
// least significant first, `text` gives as digit pairs ("341200" is
// 0x1234). Evaluated while compiling, so a text that is not up to four
// digit pairs does not compile.
consteval std::uint32_t FromLittleEndianHex(std::string_view text) {
  auto digit = [](char c) -> std::uint32_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    throw "not an upper-case hexadecimal digit";
  };
  if (text.size() % 2 != 0 || text.size() > 8) throw "not up to four digit pairs";
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); i += 2) value |= (digit(text[i]) * 16 + digit(text[i + 1])) << (4 * i);
  return value;
}

// "0x1F400"-style text for error messages.
inline std::string HexOffset(std::uint64_t v) {
  std::string s;
  do {
    s.insert(s.begin(), kHexDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  return "0x" + s;
}

}  // namespace tarvex
