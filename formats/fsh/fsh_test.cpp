/*
 * Checks the writing, reading and in-place replacing of FSH texture packages, and the decoding of
 * one texture straight from a stored package. Packages are built in memory with WriteFsh, in
 * places altered at fixed offsets, and passed through ParseFsh, DecodeFshEntry and
 * ReplaceFshPixels. A parsed entry locates its pixels by offset, so the file it came from, or one
 * with the same layout, has to be passed along with it. The fixed offsets follow from the layout:
 * a 16-byte header, 8 directory bytes for each entry, then the entries on 16-byte boundaries, each
 * starting with its own 16-byte header.
 */
#include "formats/fsh/fsh.h"
#include "formats/fsh/boot_package.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/testing/patched_bytes.h"

namespace tarvex {
namespace {

// Red rises from 0 to 255 across the picture and green down it, so swapped axes, rows or channels
// show up as large differences. Blue reaches 252 at 64 x 64, the largest square used here, and so
// does not wrap. A width or height of 0 gives an empty picture, which the tests of textures
// without pixels use.
RgbaImage Gradient(int w, int h, bool alpha = false) {
  RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &img.rgba[4 * (std::size_t(y) * w + x)];
      // The divisor is kept at 1 or more, so a picture one pixel wide or high does not divide by
      // zero.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = static_cast<std::uint8_t>((x + y) * 2);
      // Alpha climbs in steps of 16 and starts again every 16 pixels: x = 15 gives 240, x = 16
      // gives 0.
      p[3] = alpha ? static_cast<std::uint8_t>((x * 16) & 0xFF) : 255;
    }
  return img;
}

// The largest difference of any single channel, alpha included. The loop runs over the size of
// `a`, so `b` must hold at least as many bytes; an empty `a` gives 0. The bytes are promoted to
// int before the subtraction, so a negative difference is not lost.
int MaxDifference(const RgbaImage& a, const RgbaImage& b) {
  int worst = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  return worst;
}

TEST(Fsh, WritesAndReadsEveryFormatWithAttachments) {
  struct Case {
    std::uint8_t format;
    int mipmaps;
    // 8888 and 888 keep all 8 bits and must come back exactly. Levels of a 4-bit channel lie 17
    // apart, so the nearest one is at most 8 away; those of a 5-bit channel lie about 8 apart,
    // which costs about 4.
    int tolerance;  // per channel
  } cases[] = {
      {kFshDxt1, 0, 24}, {kFshDxt1, 3, 24}, {kFshDxt3, 0, 24}, {kFshDxt5, 2, 24}, {kFsh8888, 2, 0},
      {kFsh888, 0, 0},   {kFsh565, 0, 5},   {kFsh1555, 0, 5},  {kFsh4444, 0, 9},
  };
  for (const auto& c : cases) {
    // Only these formats get a picture with varying alpha. The others have one bit of alpha at
    // most and could not return the gradient within the tolerance.
    const bool alpha = c.format == kFshDxt3 || c.format == kFshDxt5 || c.format == kFsh8888 || c.format == kFsh4444;
    RgbaImage pic = Gradient(32, 16, alpha);
    // The second entry has odd sides and no attachments, so the reader must also find an entry
    // that follows mipmaps and texts of varying length.
    auto file = WriteFsh("G264", {{"clet", c.format, pic, c.mipmaps, {"first", "second text"}},
                                  {"abcd", kFsh8888, Gradient(5, 3), 0, {}}});
    ASSERT_TRUE(file.ok()) << FshFormatName(c.format);
    auto fsh = ParseFsh(*file, "p.fsh");
    ASSERT_TRUE(fsh.ok()) << fsh.error().message;
    EXPECT_EQ(fsh->declaredSize, file->size());
    EXPECT_EQ(fsh->directoryTag, "G264");
    ASSERT_EQ(fsh->entries.size(), 2u);
    const FshEntry* e = fsh->Find("clet");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->format, c.format);
    EXPECT_EQ(e->width, 32);
    EXPECT_EQ(e->height, 16);
    EXPECT_EQ(e->mipmaps, c.mipmaps);
    ASSERT_EQ(e->attachments.size(), 2u);
    EXPECT_EQ(*FshAttachmentText(*file, e->attachments[0]), "first");
    EXPECT_EQ(*FshAttachmentText(*file, e->attachments[1]), "second text");
    auto decoded = DecodeFshEntry(*file, *e, "p.fsh");
    ASSERT_TRUE(decoded.ok());
    // Decoding gives the full-size picture only, whatever the number of mipmaps, so it can be
    // compared with the source directly.
    EXPECT_LE(MaxDifference(*decoded, pic), c.tolerance) << FshFormatName(c.format);
    auto small = DecodeFshEntry(*file, *fsh->Find("abcd"), "p.fsh");
    EXPECT_EQ(MaxDifference(*small, Gradient(5, 3)), 0);
  }
}

// The three-colour mode of DXT1 blocks has a transparent fourth colour: an
// opaque picture must never come back with holes.
TEST(Dxt1, OpaquePicturesStayOpaqueAndClose) {
  std::uint32_t seed = 12345;
  // A generator with a fixed seed, so each run sees the same noise. The unsigned product wraps at
  // 32 bits, and bits 16 to 23 are used because the low bits of such a generator repeat after
  // short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
  RgbaImage pic{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
  for (std::size_t i = 0; i < pic.rgba.size(); i += 4) {
    // Here i / 4 is the pixel's index, so `block` counts runs of 16 pixels along the rows, four to
    // a row. Pixel (20, 1) has index 84 and falls in run 5; 5 % 4 = 1 selects the pattern with
    // alternating green.
    const int block = static_cast<int>(i / 4 / 16);
    // Flat, two-colour, noisy and dark blocks, where the three-colour mode wins.
    const std::uint8_t base = static_cast<std::uint8_t>(block * 37);
    pic.rgba[i] = block % 4 == 2 ? next() : base;
    pic.rgba[i + 1] = block % 4 == 1 ? static_cast<std::uint8_t>((i / 4) % 2 ? 250 : 5) : base / 2;
    pic.rgba[i + 2] = block % 4 == 3 ? next() % 16 : base / 3;
    pic.rgba[i + 3] = 255;
  }
  auto file = WriteFsh("G264", {{"clet", kFshDxt1, pic, 0, {}}});
  auto fsh = ParseFsh(*file, "p");
  auto back = DecodeFshEntry(*file, fsh->entries[0], "p");
  ASSERT_TRUE(back.ok());
  double sum = 0;
  for (std::size_t i = 0; i < pic.rgba.size(); i += 4) {
    // Alpha is checked exactly and for each pixel, because a single transparent one is a visible
    // hole that the averaged error below would hide.
    ASSERT_EQ(back->rgba[i + 3], 255) << "pixel " << i / 4;
    for (int k = 0; k < 3; ++k) sum += std::pow(back->rgba[i + k] - pic.rgba[i + k], 2);
  }
  // The peak signal-to-noise ratio over the three colour channels. 18 dB allows a mean squared
  // error of about 1030, or some 32 levels per channel.
  EXPECT_GT(10 * std::log10(255.0 * 255.0 / (sum / (64 * 64 * 3))), 18.0);  // a quarter of the blocks are noise
}

// The expected sizes are worked out by hand. DXT1 takes 8 bytes for each 4 x 4 block, so 256 x 256
// is 64 * 64 * 8 = 32768, and each mipmap a quarter of that. Partial blocks count as whole ones: 5
// x 5 needs 2 x 2 blocks.
TEST(Fsh, PixelBytesCountBlocksAndMipmaps) {
  EXPECT_EQ(FshPixelBytes(kFshDxt1, 256, 256, 0), 32768u);
  EXPECT_EQ(FshPixelBytes(kFshDxt1, 256, 256, 2), 32768u + 8192 + 2048);
  EXPECT_EQ(FshPixelBytes(kFshDxt1, 5, 5, 0), 4u * 8);
  EXPECT_EQ(FshPixelBytes(kFshDxt1, 4, 4, 3), 4u * 8);  // 4x4, 2x2, 1x1, 1x1: one block each
  EXPECT_EQ(FshPixelBytes(kFshDxt3, 8, 4, 0), 32u);
  // 3 x 2 pixels of 3 bytes are 18, without row padding; the mipmap halves and rounds down to 1 x
  // 1, another 3 bytes.
  EXPECT_EQ(FshPixelBytes(kFsh888, 3, 2, 1), 18u + 3);
  // The indexed format gets a size of 0, as it is not one the writer can produce.
  EXPECT_EQ(FshPixelBytes(kFshIndexed8, 16, 16, 0), 0u);
}

TEST(Fsh, ReplaceChangesOnlyThePixelsOfThatTexture) {
  auto file = WriteFsh("G264", {{"aaaa", kFsh565, Gradient(8, 8), 0, {"keep"}},
                                {"clet", kFshDxt1, Gradient(64, 64), 1, {"stamp 1234"}},
                                {"zzzz", kFsh8888, Gradient(4, 4), 0, {}}});
  ASSERT_TRUE(file.ok());
  auto fsh = ParseFsh(*file, "p");
  ASSERT_TRUE(fsh.ok());
  // Points into `fsh`, which must stay alive. It is used with `changed` as well, since replacing
  // pixels moves nothing in the file.
  const FshEntry& clet = *fsh->Find("clet");

  RgbaImage red{64, 64, {}};
  for (int i = 0; i < 64 * 64; ++i) red.rgba.insert(red.rgba.end(), {200, 10, 10, 255});
  Bytes changed = *file;
  ASSERT_TRUE(ReplaceFshPixels(changed, clet, red, "p").ok());
  ASSERT_EQ(changed.size(), file->size());
  for (std::size_t i = 0; i < changed.size(); ++i) {
    // The range covers the mipmap too: 2048 bytes for 64 x 64 and 512 for 32 x 32. Outside it lie
    // the headers, the directory, the attachments and both neighbouring textures.
    const bool pixels = i >= clet.pixelOffset && i < clet.pixelOffset + clet.pixelBytes;
    if (!pixels) {
      ASSERT_EQ(changed[i], (*file)[i]) << "byte " << i;
    }
  }
  auto decoded = DecodeFshEntry(changed, clet, "p");
  EXPECT_LE(MaxDifference(*decoded, red), 8);

  // The mipmap after the full picture was rewritten from the new picture too.
  const std::size_t mip = clet.pixelOffset + FshPixelBytes(kFshDxt1, 64, 64, 0);
  // Eight bytes are one DXT1 block, here the top left one of the mipmap.
  EXPECT_NE(std::memcmp(&changed[mip], &(*file)[mip], 8), 0);

  // The picture is half as wide as the texture, and the message must give the size of the picture
  // that was passed.
  Status wrongSize = ReplaceFshPixels(changed, clet, Gradient(32, 64), "p.fsh");
  ASSERT_FALSE(wrongSize.ok());
  EXPECT_NE(wrongSize.error().message.find("32 x 64"), std::string::npos);
}

// Damage to the header or the directory makes the whole package unreadable, unlike damage inside
// one entry. Offset 8 holds the number of entries, and offset 20 the position of the first one,
// after its 4-byte name at 16. A position of 8 lies within the file but inside the header, so it
// needs a check of its own.
TEST(Fsh, RejectsDamagedPackages) {
  auto good = *WriteFsh("G264", {{"clet", kFshDxt1, Gradient(16, 16), 0, {"text"}}});
  auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) { return Patched(good, at, bytes); };
  struct Case {
    const char* what;
    Bytes data;
    const char* message;
    ErrorKind kind;
  } cases[] = {
      {"not SHPI", with(0, {'S', 'H', 'P', 'X'}), "not an FSH", ErrorKind::Malformed},
      {"too short", Bytes(good.begin(), good.begin() + 10), "header cut short", ErrorKind::Truncated},
      {"cut short", Bytes(good.begin(), good.end() - 1), "cut short", ErrorKind::Truncated},
      {"directory beyond the file", with(8, {0xFF, 0xFF, 0, 0}), "does not fit", ErrorKind::Truncated},
      {"entry offset beyond the file", with(20, {0xFF, 0xFF, 0, 0}), "outside the file", ErrorKind::Malformed},
      {"entry over the directory", with(20, {8, 0, 0, 0}), "over the directory", ErrorKind::Malformed},
  };
  for (const auto& c : cases) {
    auto fsh = ParseFsh(c.data, "t20__9.fsh");
    ASSERT_FALSE(fsh.ok()) << c.what;
    // The message must name the file as well as the reason.
    EXPECT_NE(fsh.error().message.find("t20__9.fsh"), std::string::npos) << c.what;
    EXPECT_NE(fsh.error().message.find(c.message), std::string::npos) << c.what << ": " << fsh.error().message;
    EXPECT_EQ(fsh.error().kind, c.kind) << c.what;
  }
}

// A damaged entry is neither decoded nor written, and says why; the
// package's other entries stay usable.
TEST(Fsh, DamagedEntryFailsAloneWithItsReason) {
  // Header 16 + directory 16; the text after the pixels ends where "zzzz" begins.
  const Bytes good = *WriteFsh("G264", {{"clet", kFshDxt1, Gradient(16, 16), 0, {"texttext"}},
                                        {"zzzz", kFsh565, Gradient(4, 4), 0, {}}});
  // 16 x 16 DXT1 pixels are 4 * 4 blocks of 8 bytes, or 128, which puts the text at 176 (0xB0).
  // Its 8-byte header and 8 characters end at 192, where "zzzz" begins. The entry thus holds 192 -
  // 32 - 16 = 144 bytes after its header, and a next attachment at 176 + 14 = 0xBE has two bytes
  // left.
  const std::size_t entry = 32, text = entry + 16 + 128;
  auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) { return Patched(good, at, bytes); };
  struct Case {
    const char* what;
    Bytes data;
    const char* message;
    ErrorKind kind;
  } cases[] = {
      {"pixels larger than the entry", with(entry + 4, {0, 1}),
       "256 x 16 DXT1 pixel data needs 2048 bytes, the entry holds 144", ErrorKind::Truncated},
      {"attachment inside the header", with(entry + 1, {8, 0, 0}), "attachment offset 0x8 points into the entry header",
       ErrorKind::Malformed},
      {"attachment inside the pixels", with(entry + 1, {0x20, 0, 0}), "pixel data needs 128 bytes, the entry holds 16",
       ErrorKind::Malformed},
      {"attachment pointing into itself", with(text + 1, {2, 0, 0}), "into itself", ErrorKind::Malformed},
      {"attachment of two bytes", with(text + 1, {14, 0, 0}), "attachment at 0xBE cut short", ErrorKind::Truncated},
  };
  for (const auto& c : cases) {
    auto fsh = ParseFsh(c.data, "t20__9.fsh");
    // Parsing has to succeed: the damage is reported only when this entry is used.
    ASSERT_TRUE(fsh.ok()) << c.what << ": " << fsh.error().message;
    const FshEntry& clet = *fsh->Find("clet");
    auto decoded = DecodeFshEntry(c.data, clet, "t20__9.fsh");
    ASSERT_FALSE(decoded.ok()) << c.what;
    EXPECT_NE(decoded.error().message.find("t20__9.fsh: entry \"clet\": "), std::string::npos) << c.what;
    EXPECT_NE(decoded.error().message.find(c.message), std::string::npos) << c.what << ": " << decoded.error().message;
    EXPECT_EQ(decoded.error().kind, c.kind) << c.what;
    Bytes changed = c.data;
    EXPECT_FALSE(ReplaceFshPixels(changed, clet, Gradient(16, 16), "t20__9.fsh").ok()) << c.what;
    // A refused replacement must not leave a half-written file, so the check has to come before
    // the first byte is stored.
    EXPECT_EQ(changed, c.data) << c.what;

    const FshEntry& other = *fsh->Find("zzzz");
    EXPECT_TRUE(DecodeFshEntry(c.data, other, "t20__9.fsh").ok()) << c.what;
    // `changed` still equals the damaged package here, so this shows that the sound entry can be
    // written next to the damaged one.
    EXPECT_TRUE(ReplaceFshPixels(changed, other, Gradient(4, 4), "t20__9.fsh").ok()) << c.what;
  }
}

// Other tools put into header bytes 1-3 the size of the entry's block
// (16 + pixel bytes) where we write 0 when no attachment follows, into the
// last attachment its own size where we write 0, and pad entries to 16
// bytes: packages written either way read alike.
TEST(Fsh, ReadsEntriesThatGiveTheSizeOfTheirBlock) {
  // R8G8B8 5 x 1 ends 1 byte before a 16-byte boundary, R5G6B5 3 x 3 14
  // bytes before one; "clet" (64 x 64 DXT1, a block of 0x810) is last.
  const std::vector<FshNewEntry> entries = {{"aaaa", kFsh888, Gradient(5, 1), 0, {}},
                                            {"bbbb", kFsh565, Gradient(3, 3), 0, {}},
                                            {"clet", kFshDxt1, Gradient(64, 64), 0, {}}};
  const Bytes ours = *WriteFsh("G264", entries);
  // Three directory entries end at 16 + 24 = 40, rounded up to 48. The first block ends at 48 + 31
  // = 79 and the second at 80 + 34 = 114, which gives 80 and 128.
  const std::size_t at[] = {48, 80, 128};  // the entries, each on a 16-byte boundary
  const std::uint32_t block[] = {16 + 15, 16 + 18, 16 + 2048};
  auto theirs = [&](std::initializer_list<int> which, std::uint32_t roundUpTo) {
    Bytes b = ours;
    // Rounds up to a multiple of `roundUpTo`; 1 leaves the size as it is. With 16 the block of 34
    // becomes 48, which points exactly at the next entry (80 + 48 = 128), while 34 itself points
    // into the padding. Neither may be taken for an attachment.
    for (int i : which) StoreU24LE(&b[at[i] + 1], (block[i] + roundUpTo - 1) / roundUpTo * roundUpTo);
    return b;
  };
  const Bytes withText = *WriteFsh("G264", {{"clet", kFshDxt1, Gradient(64, 64), 0, {"first", "second text"}}});
  // Entry start, entry header, pixels, then the first attachment: its 8-byte header and the 5
  // characters of "first". The second attachment follows without padding.
  const std::size_t lastText = 32 + 16 + 2048 + 8 + 5;
  Bytes textSized = withText;
  StoreU24LE(&textSized[lastText + 1], 8 + 11);  // up to the end of the entry
  Bytes textPastEnd = withText;
  // 32 is 13 more than the attachment's 19 bytes, so it points beyond the entry. As the last
  // attachment's text is complete, this must not count as damage.
  StoreU24LE(&textPastEnd[lastText + 1], 32);

  struct Case {
    const char* what;
    Bytes data;
    std::size_t texts;
  } cases[] = {
      {"only the last entry", theirs({2}, 1), 0},
      {"every entry, into the padding", theirs({0, 1, 2}, 1), 0},
      {"every entry, counted to 16 bytes", theirs({0, 1, 2}, 16), 0},
      {"last attachment up to the entry's end", textSized, 2},
      {"last attachment past the entry's end", textPastEnd, 2},
  };
  for (const auto& c : cases) {
    auto fsh = ParseFsh(c.data, "t20__9.fsh");
    ASSERT_TRUE(fsh.ok()) << c.what << ": " << fsh.error().message;
    for (const FshEntry& e : fsh->entries) {
      auto picture = DecodeFshEntry(c.data, e, "t20__9.fsh");
      ASSERT_TRUE(picture.ok()) << c.what << ": " << picture.error().message;
      // The count is what shows that a block size was not followed as an offset: padding read as
      // an attachment would raise it.
      EXPECT_EQ(e.attachments.size(), e.name == "clet" ? c.texts : 0) << c.what << ", entry " << e.name;
    }
    const FshEntry& clet = *fsh->Find("clet");
    if (c.texts) {
      EXPECT_EQ(*FshAttachmentText(c.data, clet.attachments[0]), "first") << c.what;
      EXPECT_EQ(*FshAttachmentText(c.data, clet.attachments[1]), "second text") << c.what;
    }
    Bytes changed = c.data;
    RgbaImage red{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) red.rgba.insert(red.rgba.end(), {200, 10, 10, 255});
    ASSERT_TRUE(ReplaceFshPixels(changed, clet, red, "t20__9.fsh").ok()) << c.what;
    // Replacing must find the same pixels as decoding, so the new picture is read back through the
    // same entry.
    EXPECT_LE(MaxDifference(*DecodeFshEntry(changed, clet, "t20__9.fsh"), red), 8) << c.what;
  }
}

// With one entry the directory ends at 24 and the entry starts at 32, where its first byte is the
// format code. Overwriting that byte turns a valid 8888 texture into an indexed one. The package
// still parses, so its other contents stay reachable, but decoding and replacing both refuse the
// entry.
TEST(Fsh, IndexedAndCompressedTexturesAreReadButNotWritten) {
  Bytes file = *WriteFsh("G264", {{"clet", kFsh8888, Gradient(4, 4), 0, {}}});
  file[32] = kFshIndexed8;
  auto fsh = ParseFsh(file, "p");
  ASSERT_TRUE(fsh.ok());
  const FshEntry& e = fsh->entries[0];
  EXPECT_FALSE(DecodeFshEntry(file, e, "p").ok());
  Status s = ReplaceFshPixels(file, e, Gradient(4, 4), "p");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().message.find("8-bit indexed"), std::string::npos);
}

// Found by fuzzing: a texture 0 pixels high was read with pixel data the
// writer could not fill, and replacing its pixels failed with a misleading
// message.
TEST(Fsh, TextureWithoutPixelsIsReadButNeitherDecodedNorWritten) {
  for (auto [w, h] : {std::pair{8, 0}, {0, 8}}) {
    Bytes file = *WriteFsh("G264", {{"clet", kFsh565, Gradient(8, 8), 0, {"stamp"}}});
    // Width and height are 16-bit numbers at offsets 4 and 6 of the entry header.
    StoreU16LE(&file[32 + 4], static_cast<std::uint16_t>(w));
    StoreU16LE(&file[32 + 6], static_cast<std::uint16_t>(h));
    auto fsh = ParseFsh(file, "p");
    ASSERT_TRUE(fsh.ok()) << fsh.error().message;
    const FshEntry& e = fsh->entries[0];
    EXPECT_EQ(e.pixelBytes, 0u);
    EXPECT_FALSE(DecodeFshEntry(file, e, "p").ok());
    const Bytes before = file;
    // The picture has the very size the entry gives, so the refusal must come from the missing
    // pixels and not from a size mismatch.
    Status s = ReplaceFshPixels(file, e, RgbaImage{w, h, {}}, "p");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find(std::to_string(w) + " x " + std::to_string(h) + " pixels"), std::string::npos)
        << s.error().message;
    EXPECT_EQ(file, before);
  }
}

// The check before writing refuses exactly what the writer refuses, in its
// words, without encoding.
TEST(Fsh, FitCheckRefusesWhatTheWriterRefuses) {
  const Bytes good = *WriteFsh("G264", {{"clet", kFshDxt1, Gradient(16, 16), 2, {"stamp"}}});
  Bytes indexed = *WriteFsh("G264", {{"clet", kFsh8888, Gradient(16, 16), 0, {}}});
  indexed[32] = kFshIndexed8;
  Bytes damaged = good;
  // The case below passes a picture of 256 x 16 to match, so that the damage is reported and not a
  // wrong size.
  StoreU16LE(&damaged[32 + 4], 256);  // pixels larger than the entry
  Bytes flat = good;
  StoreU16LE(&flat[32 + 6], 0);
  struct Case {
    const char* what;
    Bytes data;
    int width, height;
    // To reach the pixels, the cut has to be larger than the attachment behind them, which takes 8
    // + 5 = 13 bytes for "stamp".
    std::size_t cut;  // bytes cut from the end of the file written to
    const char* message;  // empty: taken
  } cases[] = {
      {"the entry's size", good, 16, 16, 0, ""},
      {"another size", good, 16, 32, 0, "the picture is 16 x 32, texture \"clet\" is 16 x 16"},
      {"pixels past the end of the file written to", good, 16, 16, 20, "pixel data does not fit"},
      {"a format this program does not write", indexed, 16, 16, 0, "8-bit indexed"},
      {"a damaged entry", damaged, 256, 16, 0, "pixel data needs"},
      {"no pixels", flat, 16, 0, 0, "16 x 0 pixels"},
  };
  for (const auto& c : cases) {
    auto fsh = ParseFsh(c.data, "p.fsh");
    ASSERT_TRUE(fsh.ok()) << c.what;
    const FshEntry& clet = *fsh->Find("clet");
    // The entry was parsed from the complete file, while the file written to may be shorter. Both
    // functions must therefore compare the pixel range with the size they are given and not rely
    // on the parser's checks.
    Bytes written(c.data.begin(), c.data.end() - static_cast<std::ptrdiff_t>(c.cut));
    const Bytes before = written;
    // Takes only the size of the file and of the picture, so a caller can ask before it has any
    // pixels.
    Status fits = CheckFshPixelsFit(written.size(), clet, c.width, c.height, "p.fsh");
    Status put = ReplaceFshPixels(written, clet, Gradient(c.width, c.height), "p.fsh");
    EXPECT_EQ(fits.ok(), put.ok()) << c.what;
    if (*c.message == 0) {
      EXPECT_TRUE(put.ok()) << c.what << ": " << put.error().message;
      continue;
    }
    ASSERT_FALSE(fits.ok()) << c.what;
    ASSERT_FALSE(put.ok()) << c.what;
    // Text and kind must be identical, so a caller may show either error without the user seeing a
    // difference.
    EXPECT_EQ(fits.error().message, put.error().message) << c.what;
    EXPECT_EQ(fits.error().kind, put.error().kind) << c.what;
    EXPECT_NE(fits.error().message.find(c.message), std::string::npos) << c.what << ": " << fits.error().message;
    EXPECT_EQ(written, before) << c.what;
  }
}

// A package as an archive stores it, compressed or plain, gives its texture;
// what costs more than the caller allows is refused before decoding.
TEST(BootPackage, DecodesStoredTexturesWithinTheLimits) {
  // The two widths, 16 and 64, let one limit on the side accept "clet" and refuse "wide".
  auto package = WriteFsh("G264", {{"clet", kFsh8888, Gradient(16, 8), 0, {}}, {"wide", kFsh8888, Gradient(64, 4), 0, {}}});
  ASSERT_TRUE(package.ok());
  auto packed = RefPackCompress(*package);
  ASSERT_TRUE(packed.ok());
  for (const Bytes* stored : {&*package, &*packed}) {
    auto clet = DecodeStoredTexture(*stored, "clet", "t20__175.fsh");
    ASSERT_TRUE(clet.ok()) << clet.error().message;
    EXPECT_EQ(MaxDifference(*clet, Gradient(16, 8)), 0);
  }
  struct Case {
    const char* what;
    // A reference, so `package` and `packed` must outlive the table.
    const Bytes& stored;
    const char* texture;
    StoredTextureLimits limits;
    ErrorKind kind;
  } cases[] = {
      {"no such texture", *packed, "nope", {}, ErrorKind::NotFound},
      {"texture wider than allowed", *packed, "wide", {kRefPackMaxSize, 32}, ErrorKind::OutOfLimits},
      {"compressed package larger than allowed", *packed, "clet", {package->size() - 1, 64}, ErrorKind::OutOfLimits},
      {"plain package larger than allowed", *package, "clet", {package->size() - 1, 64}, ErrorKind::OutOfLimits},
  };
  for (const auto& c : cases) {
    auto r = DecodeStoredTexture(c.stored, c.texture, "t20__175.fsh", c.limits);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().kind, c.kind) << c.what << ": " << r.error().message;
  }
  // Half of the compressed data must give an error, not a partly filled texture.
  Bytes cut(packed->begin(), packed->begin() + static_cast<std::ptrdiff_t>(packed->size() / 2));
  EXPECT_FALSE(DecodeStoredTexture(cut, "clet", "t20__175.fsh").ok());
  EXPECT_EQ(PackageName("-3"), "t20__-3.fsh");
}

}  // namespace
}  // namespace tarvex
