#include "formats/pictures/picture_header.h"
#include "base/path_text.h"

#include <algorithm>
#include <cstring>

namespace tarvex {

namespace {

// Serves the header's bytes in blocks, so that walking a JPEG's segments
// costs a few reads however the file is laid out.
class BlockReader {
 public:
  BlockReader(const ReadAtFn& read, std::uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

  std::uint64_t fileSize() const { return fileSize_; }

  // `n` bytes at `offset`, or an empty result when the file ends first.
  Bytes At(std::uint64_t offset, std::size_t n) {
    if (offset > fileSize_ || n > fileSize_ - offset) return {};
    if (offset < blockStart_ || offset - blockStart_ > block_.size() || n > block_.size() - (offset - blockStart_)) {
      blockStart_ = offset;
      block_ = read_(offset, std::max<std::size_t>(n, kBlock));
      if (block_.size() < n) return {};
    }
    const auto from = block_.begin() + static_cast<std::ptrdiff_t>(offset - blockStart_);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(n));
  }

 private:
  static constexpr std::size_t kBlock = 4096;
  const ReadAtFn& read_;
  std::uint64_t fileSize_;
  std::uint64_t blockStart_ = 0;
  Bytes block_;
};

Error NotAPicture(const std::string& name, const std::string& why) {
  return MakeError(ErrorKind::NotAPicture, name + ": " + why);
}

std::string Size(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// The size check every kind shares.
Result<PictureHeader> Sized(PictureKind kind, std::int64_t w, std::int64_t h, const std::string& name) {
  if (w <= 0 || h <= 0) return NotAPicture(name, "the picture is " + Size(w, h) + " pixels: it has none");
  if (w > kMaxPictureSide || h > kMaxPictureSide)
    return MakeError(ErrorKind::PictureOutOfLimits,
                     name + ": picture of " + Size(w, h) + " pixels is larger than " + Size(kMaxPictureSide, kMaxPictureSide));
  return PictureHeader{kind, static_cast<int>(w), static_cast<int>(h)};
}

Result<PictureHeader> PngHeader(BlockReader& in, const std::string& name) {
  // The signature, then the IHDR chunk: length 13, type, width, height.
  Bytes head = in.At(8, 16);
  ByteReader r(head);
  const std::uint32_t length = r.U32BE();
  ByteSpan type = r.Take(4);
  const std::uint32_t w = r.U32BE(), h = r.U32BE();
  if (!r.ok() || length != 13 || std::memcmp(type.data(), "IHDR", 4) != 0)
    return NotAPicture(name, "the PNG picture has no header chunk (IHDR)");
  return Sized(PictureKind::Png, w, h, name);
}

Result<PictureHeader> BmpHeader(BlockReader& in, const std::string& name) {
  const Bytes head = in.At(0, static_cast<std::size_t>(std::min<std::uint64_t>(34, in.fileSize())));
  ByteReader r(head, 10);
  const std::uint32_t pixelsAt = r.U32LE();
  const std::uint32_t infoSize = r.U32LE();
  if (!r.ok()) return NotAPicture(name, "the BMP picture's header is cut off");
  std::int64_t w = 0, h = 0;
  unsigned bits = 0;
  std::uint32_t compression = 0;
  if (infoSize == 12) {  // the core header of the first BMPs: 16-bit sizes
    w = r.U16LE();
    h = r.U16LE();
    r.U16LE();  // planes
    bits = r.U16LE();
  } else if (infoSize >= 40 && infoSize <= 124) {
    w = static_cast<std::int32_t>(r.U32LE());
    h = static_cast<std::int32_t>(r.U32LE());
    r.U16LE();  // planes
    bits = r.U16LE();
    compression = r.U32LE();
  } else {
    return NotAPicture(name, "the BMP picture has an unknown header of " + std::to_string(infoSize) + " bytes");
  }
  if (!r.ok()) return NotAPicture(name, "the BMP picture's header is cut off");
  // The format's codes are 0 to 6 and 11 to 13. A decoder may read any
  // other as plain rows (stb_image takes the code as a signed number and
  // every negative one as uncompressed), past the row check below.
  if (compression > 13 || (compression > 6 && compression < 11))
    return NotAPicture(name, "the BMP picture has an unknown compression code " + std::to_string(compression));
  if (h < 0) h = -h;  // stored top-down
  auto header = Sized(PictureKind::Bmp, w, h, name);
  if (!header) return header;
  // Uncompressed rows (plain or with bit-field masks) must all be in the
  // file: a decoder would otherwise allocate the whole picture for a few
  // bytes of pixels.
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (uncompressed && bits > 0 && bits <= 32) {
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(w) * bits + 31) / 32 * 4;
    const std::uint64_t need = rowBytes * static_cast<std::uint64_t>(h);
    const std::uint64_t have = in.fileSize() > pixelsAt ? in.fileSize() - pixelsAt : 0;
    if (need > have)
      return MakeError(ErrorKind::PictureOutOfLimits,
                       name + ": the BMP picture of " + Size(w, h) + " pixels needs " + std::to_string(need) +
                           " bytes of pixels, but the file holds " + std::to_string(have));
  }
  return header;
}

bool IsFrameHeader(std::uint8_t marker) {
  // SOF0 to SOF15 less DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Result<PictureHeader> JpegHeader(BlockReader& in, const std::string& name) {
  // Segments from after the start-of-image marker up to the frame header.
  constexpr int kMaxSegments = 1024;
  std::uint64_t at = 2;
  for (int n = 0; n < kMaxSegments; ++n) {
    Bytes m = in.At(at, 2);
    if (m.size() < 2 || m[0] != 0xFF) return NotAPicture(name, "the JPEG picture has no frame header");
    const std::uint8_t marker = m[1];
    if (marker == 0xFF) {  // fill byte
      at += 1;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a segment
    if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or scan data before any frame
    Bytes l = in.At(at, 2);
    ByteReader lr(l);
    const std::uint16_t length = lr.U16BE();
    if (!lr.ok() || length < 2) break;
    if (IsFrameHeader(marker)) {
      Bytes f = in.At(at + 2, 5);
      ByteReader fr(f);
      fr.U8();  // sample precision
      const std::uint16_t h = fr.U16BE(), w = fr.U16BE();
      if (!fr.ok()) break;
      return Sized(PictureKind::Jpeg, w, h, name);
    }
    at += length;
  }
  return NotAPicture(name, "the JPEG picture has no frame header");
}

}  // namespace

Result<PictureHeader> ReadPictureHeader(const ReadAtFn& read, std::uint64_t fileSize, const std::string& name) {
  if (fileSize > kMaxPictureFileSize)
    return MakeError(ErrorKind::PictureOutOfLimits, name + ": the picture file is larger than 2 GiB");
  BlockReader in(read, fileSize);
  const Bytes magic = in.At(0, std::min<std::uint64_t>(8, fileSize));
  auto startsWith = [&](std::initializer_list<std::uint8_t> bytes) {
    return magic.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), magic.begin());
  };
  if (magic.size() == 8 && std::memcmp(magic.data(), kPngSignature, 8) == 0) return PngHeader(in, name);
  if (startsWith({'B', 'M'})) return BmpHeader(in, name);
  if (startsWith({0xFF, 0xD8, 0xFF})) return JpegHeader(in, name);
  return NotAPicture(name, "not a PNG, BMP or JPEG picture");
}

Result<PictureHeader> ReadPictureHeader(ByteSpan file, const std::string& name) {
  ReadAtFn read = [file](std::uint64_t offset, std::size_t length) {
    if (offset >= file.size()) return Bytes{};
    const std::size_t n = std::min<std::size_t>(length, file.size() - static_cast<std::size_t>(offset));
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(offset);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(n));
  };
  return ReadPictureHeader(read, file.size(), name);
}

Result<PictureHeader> ReadPictureHeader(FileSystem& fs, const std::string& path) {
  const std::string name = BaseName(path);
  auto size = fs.FileSize(path);
  if (!size) return MakeError(ErrorKind::NotAPicture, size.error().message);
  auto file = fs.Open(path, OpenMode::ReadOnly);
  ReadAtFn read = [&](std::uint64_t offset, std::size_t length) {
    auto bytes = file ? ReadUpTo(**file, offset, length) : Result<Bytes>(file.error());
    return bytes ? std::move(*bytes) : Bytes{};
  };
  return ReadPictureHeader(read, *size, name);
}

Result<PictureRef> HeaderCheckedPictureDecoder::Decode(const std::string& path) {
  auto header = ReadPictureHeader(fs_, path);
  if (!header) return header.error();
  auto picture = inner_.Decode(path);
  if (!picture) return picture;
  // The file may have changed in between, or the decoder read it otherwise.
  if (!*picture || (*picture)->width != header->width || (*picture)->height != header->height)
    return MakeError(ErrorKind::NotAPicture, BaseName(path) + ": the picture does not decode to the size its header gives");
  return picture;
}

}  // namespace tarvex
