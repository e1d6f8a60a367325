/*
 * Runs the package tools on a file system in memory and checks both their results and the bytes
 * they must leave alone. Synthetic pictures are encoded as PNG or BMP, put into a DXT1 package,
 * and read back; since that format is lossy, pixels are compared by signal-to-noise ratio and
 * everything else byte for byte. Failure cases check that the package or archive still equals what
 * was written before the call. Two further tests feed damaged headers straight to the picture
 * decoder, and the last test takes one package through the whole chain, from texture to archive
 * and back to PNG.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/big/big_builder.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "formats/refpack/refpack.h"
#include "package_tools/package_tools.h"
#include "platform/testing/memory_files.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

// The tools' working folder, in memory.
class ToolsTest : public ::testing::Test {
 protected:
  ToolsTest() { files_.AddFolder(kDir); }

  static std::string Path(const std::string& name) { return kDir + "\\" + name; }
  void Write(const std::string& name, const Bytes& data) { files_.Put(Path(name), data); }
  // The result of Get is dereferenced unchecked, so a test may read only a file it knows to be
  // there.
  Bytes Read(const std::string& name) const { return *files_.Get(Path(name)); }

  static inline const std::string kDir = "C:\\Games\\FIFA 10\\QUOR\\BOOT\\boots";
  MemoryFileSystem files_;
};

// Makes the same pixels for the same arguments, so a test can build the expected picture again
// instead of keeping it. Red rises with x and green with y, both shifted by the seed and wrapping
// at 256 (seed 77 gives red 0 at x = 179). Blue alternates between 128 and 192 in squares of 32
// pixels, whatever the seed, and alpha is opaque throughout.
RgbaImage Picture(int w, int h, int seed) {
  RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &img.rgba[4 * (std::size_t(y) * w + x)];
      p[0] = static_cast<std::uint8_t>(x + seed);
      p[1] = static_cast<std::uint8_t>(y * 2 + seed);
      p[2] = static_cast<std::uint8_t>(128 + ((x / 32 + y / 32) % 2) * 64);
      p[3] = 255;
    }
  return img;
}

// A 24-bit bottom-up BMP, as paint programs write them.
Bytes Bmp(const RgbaImage& img) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 514 needs 1542 bytes and takes (1542
  // + 3) & ~3 = 1544.
  const int row = (img.width * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header. Fields not set below rely on the
  // buffer starting as zeros, among them the compression field, where 0 means plain pixels.
  Bytes b(54 + std::size_t(row) * img.height);
  b[0] = 'B', b[1] = 'M';
  StoreU32LE(&b[2], static_cast<std::uint32_t>(b.size()));
  StoreU32LE(&b[10], 54);
  StoreU32LE(&b[14], 40);
  StoreU32LE(&b[18], static_cast<std::uint32_t>(img.width));
  StoreU32LE(&b[22], static_cast<std::uint32_t>(img.height));
  StoreU16LE(&b[26], 1);
  StoreU16LE(&b[28], 24);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // A positive height means that the bottom row is stored first, so file row 0 comes from
      // picture row height - 1.
      const std::uint8_t* p = &img.rgba[4 * (std::size_t(img.height - 1 - y) * img.width + x)];
      std::uint8_t* q = &b[54 + std::size_t(y) * row + 3 * x];
      // BMP stores blue, green, red; alpha has no place in 24 bits and is dropped.
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return b;
}

// A boot package as the import writes them: texture "clet", 256 x 256
// DXT1, and a text attachment.
Bytes Package() {
  return *WriteFsh("G264", {{"clet", kFshDxt1, Picture(256, 256, 77), 0, {"Tarvex boot package, stamp 22904CA2"}}});
}

// Peak signal-to-noise ratio in decibels over the colour channels, higher meaning closer. The 35
// the tests ask for is a mean squared error of about 20.6, or some 4.5 levels of 255. Both
// pictures must have the same size, because the loop runs over the first one's length alone.
double Psnr(const RgbaImage& a, const RgbaImage& b) {
  double sum = 0;
  // Every fourth byte is alpha and is left out, which is why the mean below divides by three
  // quarters of the byte count: 196608 samples for 256 x 256.
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += (a.rgba[i] - b.rgba[i]) * (a.rgba[i] - b.rgba[i]);
  const double mse = sum / (a.rgba.size() / 4 * 3);
  // Equal pictures would divide by zero, so they get a fixed 99, well above the limit the tests
  // use.
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(ToolsTest, PutTextureReadsPngAndBmpByContentAndChangesOnlyPixels) {
  const Bytes tmpl = Package();
  // Taken from the untouched template and used on the changed package as well, which works because
  // the pixel data must keep its place and length.
  const FshEntry clet = ParseFsh(tmpl, "t")->entries[0];
  struct Case {
    const char* file;
    Bytes content;
    RgbaImage picture;
  } cases[] = {
      {"175.png", EncodePng(Picture(256, 256, 1)), Picture(256, 256, 1)},
      {"176.png", Bmp(Picture(256, 256, 50)), Picture(256, 256, 50)},  // a BMP under a PNG name
  };
  for (const auto& c : cases) {
    // The template is written afresh for each case, so the second picture does not land on top of
    // the first one's result.
    Write(PackageName("175"), tmpl);
    Write(c.file, c.content);
    Status s = PutTexture(files_, Path(PackageName("175")), Path(c.file), "clet");
    ASSERT_TRUE(s.ok()) << s.error().message;
    Bytes after = Read(PackageName("175"));
    ASSERT_EQ(after.size(), tmpl.size());
    // Everything outside the half-open range from pixelOffset to pixelOffset + pixelBytes must be
    // identical, headers and text attachment included.
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i < clet.pixelOffset || i >= clet.pixelOffset + clet.pixelBytes) {
        ASSERT_EQ(after[i], tmpl[i]) << c.file << " byte " << i;
      }
    auto decoded = DecodeFshEntry(after, clet, "t");
    EXPECT_GT(Psnr(*decoded, c.picture), 35.0) << c.file;
  }
}

// Found by fuzzing: a BMP whose header gives 0 rows decoded as a picture
// without pixels, and one stored top-down with half a million rows (a
// negative height) passed the size limit and took seconds to decode.
TEST(Pictures, BmpWithoutRowsOrWithTooManyIsNoPicture) {
  // The second pair covers a picture without columns. Each header is otherwise that of a small
  // 24-bit file of 70 bytes: 54 of headers and 16 of pixels.
  for (auto [w, h] : {std::pair{514, 0}, {0, 2}, {570, -524286}}) {
    Bytes bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    for (int v : {w, h})
      for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    // Continues the info header after width and height with 1 plane and 24 bits a pixel; the last
    // 16 bytes are the pixel data.
    const Bytes rest = {1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    bmp.insert(bmp.end(), rest.begin(), rest.end());
    auto picture = DecodePicture(bmp, "t.bmp");
    ASSERT_FALSE(picture.ok()) << w << " x " << h;
    // The error must name the file it is about, which the decoder knows only from its second
    // argument.
    EXPECT_NE(picture.error().message.find("t.bmp"), std::string::npos) << picture.error().message;
  }
}

// Found by fuzzing: a PNG whose chunk claims more bytes than the file holds
// made the decoder ask for gigabytes before it failed.
TEST(Pictures, PngChunkLongerThanTheFileIsRefusedBeforeDecoding) {
  const Bytes good = EncodePng(RgbaImage{4, 4, std::vector<std::uint8_t>(64, 200)});
  // Shows that the unchanged file decodes, so the refusal below can only come from the altered
  // length.
  ASSERT_TRUE(DecodePicture(good, "good.png").ok());
  Bytes bad = good;
  // The IDAT chunk after the 8-byte signature and the 25-byte IHDR chunk.
  ASSERT_EQ(std::string(bad.begin() + 37, bad.begin() + 41), "IDAT");
  // Offset 33 (0x21 in the message) is the chunk's length field, 8 + 25 bytes in and just before
  // the type checked above; PNG numbers are big-endian. The new length claims about 1.4 GB.
  StoreU32BE(&bad[33], 0x52000000u);
  auto picture = DecodePicture(bad, "bad.png");
  ASSERT_FALSE(picture.ok());
  EXPECT_NE(picture.error().message.find("chunk at 0x21 runs past the end"), std::string::npos)
      << picture.error().message;
}

// Each case spoils one thing and leaves the rest good, so the expected message shows which check
// stopped the call. The damaged packages are cut at the end, one in plain and one in compressed
// form.
TEST_F(ToolsTest, PutTextureFailuresLeaveThePackageAsItWas) {
  const Bytes tmpl = Package();
  const Bytes packed = *RefPackCompress(tmpl);
  Write("small.png", EncodePng(Picture(128, 128, 1)));

  Write("text.png", Bytes{'h', 'e', 'l', 'l', 'o'});
  const Bytes good = EncodePng(Picture(256, 256, 1));
  Write("good.png", good);
  // The first 100 bytes keep the PNG signature, so the file is recognised as a PNG and fails later
  // than text.png does.
  Write("broken.png", Bytes(good.begin(), good.begin() + 100));
  Write("bomb.png", PictureBomb());
  struct Case {
    const char* what;
    Bytes package;
    const char* picture;
    const char* texture;
    const char* message;
  } cases[] = {
      {"wrong size", tmpl, "small.png", "clet", "128 x 128"},
      {"no such texture", tmpl, "good.png", "xxxx", "no texture named \"xxxx\""},
      {"not a picture", tmpl, "text.png", "clet", "not a PNG or BMP"},
      {"cut-off picture", tmpl, "broken.png", "clet", "cannot decode"},
      {"missing picture", tmpl, "none.png", "clet", "none.png"},
      {"picture larger than the program takes", tmpl, "bomb.png", "clet",
       "bomb.png: picture of 14337 x 8450 pixels is larger than 4096 x 4096"},
      {"damaged package", Bytes(tmpl.begin(), tmpl.end() - 200), "good.png", "clet", "cut short"},
      {"damaged compressed package", Bytes(packed.begin(), packed.end() - 20), "good.png", "clet", "at compressed offset"},
  };
  for (const auto& c : cases) {
    Write(PackageName("1"), c.package);
    Status s = PutTexture(files_, Path(PackageName("1")), Path(c.picture), c.texture);
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_NE(s.error().message.find(c.message), std::string::npos) << c.what << ": " << s.error().message;
    // Compared with the case's own bytes, so a package that was damaged beforehand has to stay
    // just as it was, too.
    EXPECT_EQ(Read(PackageName("1")), c.package) << c.what;
    // The temporary file beside the package must not be left behind after a failure either.
    EXPECT_FALSE(files_.Exists(Path("t20__1.fsh.tmp~"))) << c.what;
  }
}

// Once fifafs has compressed a package, gfxpak -r still takes a texture
// into it, and leaves it compressed.
TEST_F(ToolsTest, PutTextureIntoACompressedPackageKeepsItCompressed) {
  const Bytes tmpl = Package();
  // The offsets come from the plain template and are therefore applied to the decompressed result
  // below, not to the stored bytes.
  const FshEntry clet = ParseFsh(tmpl, "t")->entries[0];
  Write(PackageName("175"), *RefPackCompress(tmpl));
  Write("175.png", EncodePng(Picture(256, 256, 3)));
  Status s = PutTexture(files_, Path(PackageName("175")), Path("175.png"), "clet");
  ASSERT_TRUE(s.ok()) << s.error().message;
  const Bytes after = Read(PackageName("175"));
  ASSERT_TRUE(IsRefPack(after));
  auto plain = RefPackDecompress(after);
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  ASSERT_EQ(plain->size(), tmpl.size());
  for (std::size_t i = 0; i < tmpl.size(); ++i)
    if (i < clet.pixelOffset || i >= clet.pixelOffset + clet.pixelBytes) {
      ASSERT_EQ((*plain)[i], tmpl[i]) << "byte " << i;
    }
  EXPECT_GT(Psnr(*DecodeFshEntry(*plain, clet, "t"), Picture(256, 256, 3)), 35.0);
  EXPECT_FALSE(files_.Exists(Path("t20__175.fsh.tmp~")));
}

// The engine lists archives whose header says BIG4 or BIGH as well as BIGF:
// gfxpak -p, ea and unpack take them alike, and an update keeps the kind.
// Any other header each of them refuses, with the same message.
TEST_F(ToolsTest, EveryToolTakesTheSameArchiveKinds) {
  Write(PackageName("175"), Package());
  for (const char* kind : {"BIGF", "BIG4", "BIGH", "BIGX", "SHPI"}) {
    Bytes archive = synth::MakeArchive({{"script.bin", Bytes{'s', 'c', 'r'}}});
    // Only the four bytes of the kind are overwritten; the table and the data stay valid, so the
    // kind alone decides the outcome.
    std::copy(kind, kind + 4, archive.begin());
    Write(kArchiveName, archive);
    // Listing and unpacking come before storing, which changes the archive: this listing has 1
    // row, and the one at the end of the loop has 2.
    auto rows = ListArchive(files_, Path(kArchiveName));
    auto unpacked = UnpackEntry(files_, Path(kArchiveName), "script.bin");
    auto stored = StorePackages(files_, Path(kArchiveName), {Path(PackageName("175"))});
    const Bytes after = Read(kArchiveName);
    if (std::string(kind) == "BIGX" || std::string(kind) == "SHPI") {
      const std::string message = Path(kArchiveName) + ": not a BIG archive (its header begins with neither BIGF, BIG4 nor BIGH)";
      // Asserts that all three failed before their errors are read below.
      ASSERT_FALSE(rows.ok() || unpacked.ok() || stored.ok()) << kind;
      EXPECT_EQ(rows.error().message, message);
      EXPECT_EQ(unpacked.error().message, message);
      EXPECT_EQ(stored.error().message, message);
      // Storing opens the archive for writing, so this checks that a refused header leads to no
      // write.
      EXPECT_EQ(after, archive) << kind;
      continue;
    }
    ASSERT_TRUE(rows.ok()) << kind << ": " << rows.error().message;
    EXPECT_EQ(rows->size(), 1u) << kind;
    ASSERT_TRUE(unpacked.ok()) << kind << ": " << unpacked.error().message;
    EXPECT_EQ(*unpacked, (Bytes{'s', 'c', 'r'})) << kind;
    ASSERT_TRUE(stored.ok()) << kind << ": " << stored.error().message;
    EXPECT_EQ(std::string(after.begin(), after.begin() + 4), kind);
    EXPECT_EQ(ListArchive(files_, Path(kArchiveName))->size(), 2u) << kind;
  }
}

// One file for each outcome: a plain package to compress, one already compressed to skip, and one
// outside the pattern to ignore. The upper-case .FSH name must turn up as skipped, so the pattern
// has to match without regard to case.
TEST_F(ToolsTest, CompressTouchesOnlyMatchingUncompressedFiles) {
  const Bytes a = Package();
  const Bytes alreadyPacked = *RefPackCompress(Bytes(5000, 7));
  const Bytes other(3000, 1);
  Write(PackageName("1"), a);
  Write("t20__2.FSH", alreadyPacked);
  Write("notes.txt", other);
  CompressReport report = CompressMatching(files_, kDir, "*.fsh");
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(report.compressed, std::vector<std::string>{PackageName("1")});
  EXPECT_EQ(report.skipped, std::vector<std::string>{"t20__2.FSH"});
  Bytes packed = Read(PackageName("1"));
  EXPECT_TRUE(IsRefPack(packed));
  EXPECT_LT(packed.size(), a.size());
  // The smaller size alone would not show that the data survived, so it is decompressed and
  // compared in full.
  EXPECT_EQ(*RefPackDecompress(packed), a);
  EXPECT_EQ(Read("t20__2.FSH"), alreadyPacked);
  EXPECT_EQ(Read("notes.txt"), other);
}

TEST_F(ToolsTest, StoreListUnpackAndDecodeAPackage) {
  // An archive with one plain entry.
  BigTable head;
  head.entries = {{0, 6, "script.bin"}};
  // The header's length depends on the entry names but is needed for the entry's offset, so it is
  // worked out while the offset is still 0 and filled in afterwards; the 6 data bytes then follow
  // the header directly.
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  head.entries[0].offset = head.headerLength;
  head.totalSize = head.headerLength + 6;
  Bytes archive = EncodeBigTable(head);
  archive.insert(archive.end(), {'s', 'c', 'r', 'i', 'p', 't'});
  Write(kArchiveName, archive);

  // A missing package stops everything before the archive is touched.
  auto missing = StorePackages(files_, Path(kArchiveName), {Path(PackageName("175"))});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(Read(kArchiveName), archive);

  Bytes package = Package();
  Write(PackageName("175"), package);
  Write("175.png", EncodePng(Picture(256, 256, 9)));
  ASSERT_TRUE(PutTexture(files_, Path(PackageName("175")), Path("175.png"), "clet").ok());
  // Compressing comes after the texture is put in and before storing, so the archive receives the
  // compressed form that the rows below expect.
  ASSERT_TRUE(CompressMatching(files_, kDir, "*.fsh").errors.empty());
  auto stored = StorePackages(files_, Path(kArchiveName), {Path(PackageName("175"))});
  ASSERT_TRUE(stored.ok()) << stored.error().message;

  auto rows = ListArchive(files_, Path(kArchiveName));
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 2u);
  // The existing entry keeps its place in the table, and the new package follows it.
  EXPECT_EQ((*rows)[0].name, "script.bin");
  EXPECT_FALSE((*rows)[0].compressed);
  EXPECT_EQ((*rows)[0].size, 6u);
  EXPECT_EQ((*rows)[1].name, PackageName("175"));
  EXPECT_TRUE((*rows)[1].compressed);
  // The size column gives the unpacked length, so it equals the plain package although fewer bytes
  // are stored.
  EXPECT_EQ((*rows)[1].size, package.size());
  EXPECT_NE(FormatListing(*rows).find(PackageName("175")), std::string::npos);

  auto unpacked = UnpackEntry(files_, Path(kArchiveName), PackageName("175"));
  ASSERT_TRUE(unpacked.ok());
  Write("unpacked.fsh", *unpacked);
  auto png = TextureToPng(files_, Path("unpacked.fsh"), "clet");
  ASSERT_TRUE(png.ok());
  auto picture = DecodePicture(*png, "png");
  // Compares with the picture put in at the start, so a loss at any step of the chain would show
  // here.
  EXPECT_GT(Psnr(*picture, Picture(256, 256, 9)), 35.0);
  EXPECT_FALSE(UnpackEntry(files_, Path(kArchiveName), "nope.bin").ok());
}

}  // namespace
}  // namespace tarvex
