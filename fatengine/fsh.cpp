/*
 * Reads, decodes, edits in place and writes FSH texture packages: a header, a directory of names
 * and offsets, then entries made of a 16-byte header, pixels and an optional attachment chain.
 * ParseFsh yields entries that hold offsets rather than pixels, so DecodeFshEntry,
 * FshAttachmentText and ReplaceFshPixels need the same bytes passed in again. FshPixelBytes gives
 * the pixel size for both parsing and writing, and its 0 marks a format whose pixels are handled
 * in neither direction. ReplaceFshPixels and WriteFsh share EncodePixels, so both build mipmaps
 * the same way.
 */
#include "fatengine/fsh.h"

#include <algorithm>
#include <cstring>

#include "fatengine/dxt.h"

namespace tarvex {
namespace {

// Four fields of four bytes: magic, declared size, entry count and directory tag. The 8-byte
// directory records follow directly.
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kEntryHeaderBytes = 16;
// Applied by WriteFsh alone; a parsed entry may have any 16-bit width and height.
constexpr int kMaxSide = 16384;

// Zero means there is no raw pixel path for the format, which includes the 8-bit indexed one.
int BytesPerPixel(std::uint8_t format) {
  switch (format) {
    case kFsh8888: return 4;
    case kFsh888: return 3;
    case kFsh565:
    case kFsh1555:
    case kFsh4444: return 2;
    default: return 0;
  }
}

// Zero doubles as "not a block format": callers test it to choose between the DXT and the raw
// path.
int DxtBlockBytes(std::uint8_t format) {
  if (format == kFshDxt1) return 8;
  if (format == kFshDxt3) return 16;
  return 0;
}

std::uint64_t LevelBytes(std::uint8_t format, int width, int height) {
  // Blocks cover 4 x 4 pixels and partial ones count whole: a 5 x 3 DXT1 level takes 2 * 1 blocks
  // of 8 bytes, 16 in all.
  if (int block = DxtBlockBytes(format))
    return std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * block;
  return std::uint64_t(width) * height * BytesPerPixel(format);
}

// Half-size picture, each pixel the average of up to four.
RgbaImage HalfSize(const RgbaImage& src) {
  RgbaImage dst;
  // A side of 1 stays 1, so 8 x 1 goes to 4 x 1, 2 x 1, 1 x 1. This must agree with the shifted
  // sizes in FshPixelBytes, or the encoded length would not match the computed one. An odd side
  // drops its last column or row: 5 becomes 2.
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.rgba.resize(std::size_t(dst.width) * dst.height * 4);
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) {
      // The clamp matters when a source side is 1: the same column or row is then read twice
      // instead of reading past the picture.
      const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
      const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
      for (int k = 0; k < 4; ++k) {
        auto at = [&](int sx, int sy) { return src.rgba[4 * (std::size_t(sy) * src.width + sx) + k]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        // Adding 2 rounds to nearest: a sum of 7 gives 2, not 1.
        dst.rgba[4 * (std::size_t(y) * dst.width + x) + k] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return dst;
}

// Appends to `out` without clearing it, so the levels of a picture can be written one after
// another. The 8-bit-per-channel formats are stored blue first and `continue` past the two-byte
// store at the bottom; the 16-bit ones build `v` and share it.
void EncodeRaw(std::uint8_t format, const RgbaImage& img, Bytes& out) {
  const std::size_t n = std::size_t(img.width) * img.height;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = &img.rgba[4 * i];
    const unsigned r = p[0], g = p[1], b = p[2], a = p[3];
    std::uint16_t v = 0;
    switch (format) {
      case kFsh8888: out.insert(out.end(), {p[2], p[1], p[0], p[3]}); continue;
      case kFsh888: out.insert(out.end(), {p[2], p[1], p[0]}); continue;
      // Adding 127 before dividing by 255 rounds to nearest. The pixel 255, 128, 0 becomes 31, 32,
      // 0, so v is 0xFC00 and is stored as 00 FC.
      case kFsh565: v = static_cast<std::uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255)); break;
      case kFsh1555:
        // Alpha keeps one bit, split at 128; DecodeRaw brings it back as 0 or 255.
        v = static_cast<std::uint16_t>((a >= 128 ? 0x8000 : 0) | ((r * 31 + 127) / 255) << 10 | ((g * 31 + 127) / 255) << 5 |
                                       ((b * 31 + 127) / 255));
        break;
      case kFsh4444:
        v = static_cast<std::uint16_t>(((a * 15 + 127) / 255) << 12 | ((r * 15 + 127) / 255) << 8 | ((g * 15 + 127) / 255) << 4 |
                                       ((b * 15 + 127) / 255));
        break;
      default: break;
    }
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
}

// Reads without a bounds check, so the caller must know that `in` holds the whole level and must
// have sized img.rgba. Formats without alpha come out opaque.
void DecodeRaw(std::uint8_t format, const std::uint8_t* in, RgbaImage& img) {
  const std::size_t n = std::size_t(img.width) * img.height;
  // Spreads a narrow channel over 0 to 255 with rounding: 16 of 31 gives (4080 + 15) / 31 = 132,
  // and the maximum gives exactly 255.
  auto scale = [](unsigned v, unsigned max) { return static_cast<std::uint8_t>((v * 255 + max / 2) / max); };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* p = &img.rgba[4 * i];
    if (format == kFsh8888) {
      const std::uint8_t* s = in + 4 * i;
      p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = s[3];
      continue;
    }
    if (format == kFsh888) {
      const std::uint8_t* s = in + 3 * i;
      p[0] = s[2], p[1] = s[1], p[2] = s[0], p[3] = 255;
      continue;
    }
    const unsigned v = in[2 * i] | (in[2 * i + 1] << 8);
    if (format == kFsh565) {
      p[0] = scale(v >> 11, 31), p[1] = scale((v >> 5) & 63, 63), p[2] = scale(v & 31, 31), p[3] = 255;
    } else if (format == kFsh1555) {
      p[0] = scale((v >> 10) & 31, 31), p[1] = scale((v >> 5) & 31, 31), p[2] = scale(v & 31, 31);
      p[3] = (v & 0x8000) ? 255 : 0;
    } else {  // 4444
      // Whatever format is left lands here, which relies on DecodeFshEntry having turned away
      // formats without a pixel size.
      p[0] = scale((v >> 8) & 15, 15), p[1] = scale((v >> 4) & 15, 15), p[2] = scale(v & 15, 15);
      p[3] = scale(v >> 12, 15);
    }
  }
}

// Pixel data of a picture and its mipmaps in `format`.
Bytes EncodePixels(std::uint8_t format, const RgbaImage& picture, int mipmaps) {
  Bytes out;
  RgbaImage level = picture;
  for (int i = 0; i <= mipmaps; ++i) {
    // Each level is made from the one before it, not from the full picture. With `mipmaps` 0 only
    // the full picture is written.
    if (i > 0) level = HalfSize(level);
    if (int block = DxtBlockBytes(format)) {
      Bytes b = EncodeDxt(level.rgba.data(), level.width, level.height, block);
      out.insert(out.end(), b.begin(), b.end());
    } else {
      EncodeRaw(format, level, out);
    }
  }
  return out;
}

// Counts bytes, since WriteFsh copies exactly four of them into the header and directory.
bool ValidName(const std::string& name) {
  return name.size() == 4 && std::none_of(name.begin(), name.end(), [](char c) { return c == '\0'; });
}

}  // namespace

std::string FshFormatName(std::uint8_t format) {
  switch (format) {
    case kFshDxt1: return "DXT1";
    case kFshDxt3: return "DXT3";
    case kFsh4444: return "A4R4G4B4";
    case kFsh565: return "R5G6B5";
    case kFshIndexed8: return "8-bit indexed";
    case kFsh8888: return "A8R8G8B8";
    case kFsh1555: return "A1R5G5B5";
    case kFsh888: return "R8G8B8";
    default: return "format " + HexOffset(format);
  }
}

// Sums the full picture and its mipmaps: DXT1 at 8 x 8 with 2 mipmaps takes 32 + 8 + 8 = 48 bytes,
// as even a 2 x 2 level fills a block. The sum is 64-bit because parsed sides go up to 65535, and
// four bytes a pixel would then overflow 32 bits.
std::uint64_t FshPixelBytes(std::uint8_t format, int width, int height, int mipmaps) {
  if (!DxtBlockBytes(format) && !BytesPerPixel(format)) return 0;
  std::uint64_t total = 0;
  for (int i = 0; i <= mipmaps; ++i)
    total += LevelBytes(format, std::max(1, width >> i), std::max(1, height >> i));
  return total;
}

// With duplicate names the first in directory order wins. The pointer leads into `entries` and is
// good only while that vector is unchanged.
const FshEntry* FshFile::Find(const std::string& name) const {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Works in two passes: the directory is read whole first, because where an entry ends depends on
// the offsets of the others. The first broken entry fails the whole package.
Result<FshFile> ParseFsh(ByteSpan data, const std::string& what) {
  ByteReader r(data);
  ByteSpan magic = r.Take(4);
  if (!r.ok() || std::memcmp(magic.data(), "SHPI", 4) != 0) return MakeError(what + ": not an FSH package (no SHPI header)");
  FshFile fsh;
  fsh.declaredSize = r.U32LE();
  const std::uint32_t count = r.U32LE();
  ByteSpan tag = r.Take(4);
  if (!r.ok()) return MakeError(what + ": FSH header cut short");
  fsh.directoryTag.assign(tag.begin(), tag.end());
  // Only a declared size beyond the data is refused. Extra bytes after it are accepted, and entry
  // ends are worked out from the real size.
  if (fsh.declaredSize > data.size())
    return MakeError(what + ": cut short: the header gives " + std::to_string(fsh.declaredSize) + " bytes, the file has " +
                     std::to_string(data.size()));
  // Dividing the space left avoids overflow from multiplying a huge count: a 48-byte file has room
  // for at most (48 - 16) / 8 = 4 records.
  if (count > (data.size() - kHeaderBytes) / 8)
    return MakeError(what + ": directory of " + std::to_string(count) + " entries does not fit in the file");
  const std::uint64_t directoryEnd = kHeaderBytes + 8ull * count;

  for (std::uint32_t i = 0; i < count; ++i) {
    FshEntry e;
    ByteSpan name = r.Take(4);
    e.name.assign(name.begin(), name.end());
    e.offset = r.U32LE();
    // The offset is compared with the size before the subtraction, which would otherwise wrap. A
    // whole entry header must fit behind it.
    if (e.offset < directoryEnd || e.offset > data.size() || data.size() - e.offset < kEntryHeaderBytes)
      return MakeError(what + ": entry " + std::to_string(i) + " (\"" + e.name + "\") at " + HexOffset(e.offset) +
                       " lies outside the file or over the directory");
    fsh.entries.push_back(std::move(e));
  }

  for (std::size_t i = 0; i < fsh.entries.size(); ++i) {
    FshEntry& e = fsh.entries[i];
    const std::string where = what + ": entry \"" + e.name + "\"";
    // An entry ends at the nearest larger offset, or at the end of the file; the directory need
    // not be sorted. Offsets 64, 256 and 128 in a 400-byte file give ends 128, 400 and 256. Equal
    // offsets do not cut each other, so two names may share one entry.
    e.end = static_cast<std::uint32_t>(data.size());
    for (const auto& other : fsh.entries)
      if (other.offset > e.offset && other.offset < e.end) e.end = other.offset;

    // The directory pass checked the header against the end of the file only, not against the next
    // entry.
    if (e.end - e.offset < kEntryHeaderBytes)
      return MakeError(where + ": the next entry begins inside its header at " + HexOffset(e.end));
    ByteReader h(data, e.offset);
    const std::uint8_t code = h.U8();
    const std::uint32_t firstAttachment = h.U24LE();
    e.width = h.U16LE();
    e.height = h.U16LE();
    h.Skip(6);
    // The mipmap count is the top four bits of the header's last 16-bit word: 0x3000 means 3.
    e.mipmaps = h.U16LE() >> 12;
    e.format = code & 0x7F;
    e.compressed = (code & 0x80) != 0;
    e.pixelOffset = e.offset + kEntryHeaderBytes;
    // Attachment offsets count from the entry's start, and 0 means there are none. Pixels may run
    // up to the first attachment, or to the entry's end without one.
    const std::uint32_t dataEnd = firstAttachment ? e.offset + firstAttachment : e.end;
    if (firstAttachment && (firstAttachment < kEntryHeaderBytes || firstAttachment >= e.end - e.offset))
      return MakeError(where + ": attachment offset " + HexOffset(firstAttachment) + " lies outside the entry");
    // A format without a known size gets 0 and still parses, so the other entries stay usable;
    // decoding or replacing it is refused later.
    if (!e.compressed) e.pixelBytes = FshPixelBytes(e.format, e.width, e.height, e.mipmaps);
    if (e.pixelBytes > dataEnd - e.pixelOffset)
      return MakeError(where + ": " + std::to_string(e.width) + " x " + std::to_string(e.height) + " " + FshFormatName(e.format) +
                       " pixel data needs " + std::to_string(e.pixelBytes) + " bytes, the entry holds " +
                       std::to_string(dataEnd - e.pixelOffset));

    // The attachment chain: each one begins with its code and the offset
    // to the next; offsets only go forwards, so the walk ends.
    std::uint32_t at = firstAttachment ? dataEnd : 0;
    while (at != 0) {
      // `at` stays below e.end, by the check on the first attachment and then by the one on
      // `next`, so this subtraction cannot wrap.
      if (e.end - at < 4) return MakeError(where + ": attachment at " + HexOffset(at) + " cut short");
      ByteReader a(data, at);
      FshAttachment att;
      att.code = a.U8();
      att.offset = at;
      const std::uint32_t next = a.U24LE();
      if (next != 0 && next >= e.end - at)
        return MakeError(where + ": attachment at " + HexOffset(at) + " points past the entry");
      // The last attachment runs to the entry's end and so can take in padding; FshAttachmentText
      // goes by the stored length instead.
      att.end = next ? at + next : e.end;
      // An offset below 4 would land inside the code and offset just read; from 4 up, each step
      // moves forwards.
      if (next != 0 && next < 4) return MakeError(where + ": attachment at " + HexOffset(at) + " points back into itself");
      e.attachments.push_back(att);
      at = next ? at + next : 0;
    }
  }
  return fsh;
}

Result<std::string> FshAttachmentText(ByteSpan data, const FshAttachment& attachment) {
  if (attachment.end > data.size() || attachment.end < attachment.offset) return MakeError("attachment outside the file");
  // The reader's view stops at the attachment's end, so a text length that is too large fails in
  // Take instead of running into the next attachment.
  ByteReader r(data.first(attachment.end), attachment.offset);
  const std::uint8_t code = r.U8();
  r.Skip(3);
  const std::uint32_t length = r.U32LE();
  ByteSpan text = r.Take(length);
  if (!r.ok() || code != kFshTextAttachment)
    return MakeError("attachment at " + HexOffset(attachment.offset) + " is not a whole text attachment");
  return std::string(text.begin(), text.end());
}

// Returns the full-size level only. That level comes first in the pixel data, so the mipmaps
// behind it are simply not read.
Result<RgbaImage> DecodeFshEntry(ByteSpan data, const FshEntry& entry, const std::string& what) {
  if (entry.compressed || entry.pixelBytes == 0)
    return MakeError(what + ": texture \"" + entry.name + "\" is " + (entry.compressed ? "compressed " : "") +
                     FshFormatName(entry.format) + ", which this program cannot decode");
  // Checked again because the entry is separate from `data`, which may not be the bytes it was
  // parsed from.
  if (entry.pixelOffset > data.size() || data.size() - entry.pixelOffset < entry.pixelBytes)
    return MakeError(what + ": texture \"" + entry.name + "\" pixel data outside the file");
  RgbaImage img;
  img.width = entry.width;
  img.height = entry.height;
  img.rgba.resize(std::size_t(img.width) * img.height * 4);
  const std::uint8_t* src = data.data() + entry.pixelOffset;
  if (int block = DxtBlockBytes(entry.format)) DecodeDxt(src, img.width, img.height, block, img.rgba.data());
  else DecodeRaw(entry.format, src, img);
  return img;
}

// Overwrites the pixels in place and rebuilds the mipmaps from the new picture; header,
// attachments and file length stay as they are. Every check comes before the copy, so a failure
// leaves `data` untouched.
Status ReplaceFshPixels(Bytes& data, const FshEntry& entry, const RgbaImage& picture, const std::string& what) {
  if (entry.compressed || entry.pixelBytes == 0)
    return MakeError(what + ": texture \"" + entry.name + "\" is " + (entry.compressed ? "compressed " : "") +
                     FshFormatName(entry.format) + ", which this program cannot write");
  if (picture.width != entry.width || picture.height != entry.height)
    return MakeError(what + ": the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                     ", texture \"" + entry.name + "\" is " + std::to_string(entry.width) + " x " + std::to_string(entry.height));
  Bytes pixels = EncodePixels(entry.format, picture, entry.mipmaps);
  if (pixels.size() != entry.pixelBytes || entry.pixelOffset > data.size() || data.size() - entry.pixelOffset < pixels.size())
    return MakeError(what + ": texture \"" + entry.name + "\" pixel data does not fit");
  std::copy(pixels.begin(), pixels.end(), data.begin() + entry.pixelOffset);
  return {};
}

Result<Bytes> WriteFsh(const std::string& directoryTag, const std::vector<FshNewEntry>& entries) {
  if (!ValidName(directoryTag)) return MakeError("FSH directory tag must be 4 characters");
  // Space for the directory is set aside first and filled in as each entry's place becomes known.
  Bytes out(kHeaderBytes + 8 * entries.size());
  std::memcpy(out.data(), "SHPI", 4);
  StoreU32LE(&out[8], static_cast<std::uint32_t>(entries.size()));
  std::memcpy(&out[12], directoryTag.data(), 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FshNewEntry& e = entries[i];
    if (!ValidName(e.name)) return MakeError("FSH entry name \"" + e.name + "\" must be 4 characters");
    const RgbaImage& pic = e.picture;
    // The limits follow from the header fields: sides are stored in 16 bits and the mipmap count
    // in 4, hence at most 15.
    if (pic.width < 1 || pic.height < 1 || pic.width > kMaxSide || pic.height > kMaxSide ||
        pic.rgba.size() != std::size_t(pic.width) * pic.height * 4 || e.mipmaps < 0 || e.mipmaps > 15)
      return MakeError("FSH entry \"" + e.name + "\": bad picture size or mipmap count");
    if (FshPixelBytes(e.format, pic.width, pic.height, e.mipmaps) == 0)
      return MakeError("FSH entry \"" + e.name + "\": cannot write " + FshFormatName(e.format));
    // Starts each entry on a 16-byte boundary with zero padding: with one entry the directory ends
    // at 24, so the entry begins at 32.
    out.resize((out.size() + 15) & ~std::size_t{15});
    const std::size_t at = out.size();
    std::memcpy(&out[16 + 8 * i], e.name.data(), 4);
    StoreU32LE(&out[20 + 8 * i], static_cast<std::uint32_t>(at));

    Bytes pixels = EncodePixels(e.format, pic, e.mipmaps);
    // The new bytes are zero, so header fields not stored below stay 0; an attachment offset of 0
    // tells ParseFsh there is no chain.
    out.resize(at + kEntryHeaderBytes);
    out[at] = e.format;
    if (!e.texts.empty()) StoreU24LE(&out[at + 1], static_cast<std::uint32_t>(kEntryHeaderBytes + pixels.size()));
    StoreU16LE(&out[at + 4], static_cast<std::uint16_t>(pic.width));
    StoreU16LE(&out[at + 6], static_cast<std::uint16_t>(pic.height));
    StoreU16LE(&out[at + 14], static_cast<std::uint16_t>(e.mipmaps << 12));
    out.insert(out.end(), pixels.begin(), pixels.end());
    for (std::size_t t = 0; t < e.texts.size(); ++t) {
      const std::string& text = e.texts[t];
      const std::size_t start = out.size();
      out.resize(start + 8);
      out[start] = kFshTextAttachment;
      // The link counts from this attachment's own start and covers its 8 header bytes and text:
      // "abc" followed by another text stores 11. The last one keeps 0, which ends the walk in
      // ParseFsh.
      if (t + 1 < e.texts.size()) StoreU24LE(&out[start + 1], static_cast<std::uint32_t>(8 + text.size()));
      StoreU32LE(&out[start + 4], static_cast<std::uint32_t>(text.size()));
      out.insert(out.end(), text.begin(), text.end());
    }
  }
  // The offsets stored above were cut to 32 bits, but none exceeds the final size, so this one
  // test rejects any package in which a cut changed one.
  if (out.size() > 0xFFFFFFFFu) return MakeError("FSH package too large");
  StoreU32LE(&out[4], static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace tarvex
