/*
 * Reads and writes the SHPI container and leaves the pixel formats to fsh_pixels. ParseFsh checks
 * the header and directory, works out where each entry ends and has ReadEntry fill in its header,
 * pixel extent and attachments. The records hold offsets, not bytes, so decoding, replacing and
 * text reading take the file's data again next to the record. CheckPixelsUsable guards both
 * decoding and replacing. WriteFsh goes the other way and builds a new file front to back, storing
 * the total size last.
 */
#include "formats/fsh/fsh.h"

#include <algorithm>
#include <cstring>

namespace tarvex {
namespace {

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kEntryHeaderBytes = 16;

bool ValidName(const std::string& name) {
  return name.size() == 4 && std::none_of(name.begin(), name.end(), [](char c) { return c == '\0'; });
}

// Where the block that a 24-bit offset field points to begins, or 0 when
// none follows. The field counts from `from`, the start of the entry
// header or of an attachment. Our packages hold 0 after the last block;
// other tools write the block's size there, which reaches the entry's end
// (or, counted up to an alignment, beyond it), and may pad the entry with
// zero bytes after it: neither is a block.
std::uint32_t NextBlock(ByteSpan data, const FshEntry& e, std::uint32_t from, std::uint32_t field) {
  // A field that reaches or passes the entry's end means no block. For an entry at 0x40 that ends
  // at 0xC0, field 0x80 gives 0, and so does 0x90.
  if (field == 0 || field >= e.end - from) return 0;
  const ByteSpan rest = data.subspan(from + field, e.end - from - field);
  if (std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; })) return 0;
  return from + field;
}

// The entry's header, the extent of its pixel data and its attachments.
Status ReadEntry(ByteSpan data, FshEntry& e, const std::string& where) {
  // The unsigned subtractions below, such as e.end - e.pixelOffset, rely on this check: with fewer
  // than 16 bytes they would wrap round to a huge room.
  if (e.end - e.offset < kEntryHeaderBytes)
    return MakeError(ErrorKind::Malformed, where + ": the next entry begins inside its header at " + HexOffset(e.end));
  ByteReader h(data, e.offset);
  const std::uint8_t code = h.U8();
  const std::uint32_t firstField = h.U24LE();
  e.width = h.U16LE();
  e.height = h.U16LE();
  h.Skip(6);
  e.mipmaps = h.U16LE() >> 12;
  e.format = code & 0x7F;
  e.compressed = (code & 0x80) != 0;
  e.pixelOffset = e.offset + kEntryHeaderBytes;
  // A texture of no pixels has no pixel data this program could decode
  // or write.
  if (!e.compressed && e.width > 0 && e.height > 0) e.pixelBytes = FshPixelBytes(e.format, e.width, e.height, e.mipmaps);
  const auto pixelData = [&](ErrorKind kind, std::uint64_t room) {
    return MakeError(kind, where + ": " + std::to_string(e.width) + " x " + std::to_string(e.height) + " " +
                     FshFormatName(e.format) + " pixel data needs " + std::to_string(e.pixelBytes) +
                     " bytes, the entry holds " + std::to_string(room));
  };
  // pixelBytes counts the mipmap levels too. It is still 0 for compressed entries and formats of
  // unknown size, which pass here and are turned away by CheckPixelsUsable.
  if (e.pixelBytes > e.end - e.pixelOffset) return pixelData(ErrorKind::Truncated, e.end - e.pixelOffset);
  // An attachment may begin where the pixel data ends, not before: a field
  // that points into the pixel data is refused before it looks for padding
  // there, so that new pixels never change how the entry reads.
  if (firstField != 0 && firstField < e.end - e.offset) {
    if (firstField < kEntryHeaderBytes)
      return MakeError(ErrorKind::Malformed,
                       where + ": attachment offset " + HexOffset(firstField) + " points into the entry header");
    // A 16 x 16 DXT1 texture without mipmaps needs 128 bytes, so 144 is the smallest field
    // accepted; a field of 100 leaves 84 and is refused.
    if (firstField - kEntryHeaderBytes < e.pixelBytes)
      return pixelData(ErrorKind::Malformed, firstField - kEntryHeaderBytes);
  }

  // The attachment chain: each one begins with its code and the offset to
  // the next; offsets only go forwards, so the walk ends.
  std::uint32_t at = NextBlock(data, e, e.offset, firstField);
  while (at != 0) {
    if (e.end - at < 4)
      return MakeError(ErrorKind::Truncated, where + ": attachment at " + HexOffset(at) + " cut short");
    ByteReader a(data, at);
    FshAttachment att;
    att.code = a.U8();
    att.offset = at;
    const std::uint32_t field = a.U24LE();
    // A step of 1 to 3 would land inside the four bytes just read. Zero is left to NextBlock,
    // which ends the chain.
    if (field != 0 && field < 4)
      return MakeError(ErrorKind::Malformed, where + ": attachment at " + HexOffset(at) + " points back into itself");
    const std::uint32_t next = NextBlock(data, e, at, field);
    // The last attachment takes all that is left of the entry, zero padding included, so its end
    // may lie past its real content. FshAttachmentText goes by the stored length instead.
    att.end = next ? next : e.end;
    e.attachments.push_back(att);
    at = next;
  }
  return {};
}

}  // namespace

const FshEntry* FshFile::Find(const std::string& name) const {
  // Names need not be unique: the first match in directory order wins. The pointer leads into
  // `entries`, so it is valid only while that vector is neither changed nor destroyed.
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

Result<FshFile> ParseFsh(ByteSpan data, const std::string& what) {
  ByteReader r(data);
  ByteSpan magic = r.Take(4);
  if (!r.ok() || std::memcmp(magic.data(), "SHPI", 4) != 0)
    return MakeError(ErrorKind::Malformed, what + ": not an FSH package (no SHPI header)");
  FshFile fsh;
  fsh.declaredSize = r.U32LE();
  const std::uint32_t count = r.U32LE();
  ByteSpan tag = r.Take(4);
  if (!r.ok()) return MakeError(ErrorKind::Truncated, what + ": FSH header cut short");
  fsh.directoryTag.assign(tag.begin(), tag.end());
  if (fsh.declaredSize > data.size())
    return MakeError(ErrorKind::Truncated,
                     what + ": cut short: the header gives " + std::to_string(fsh.declaredSize) + " bytes, the file has " +
                     std::to_string(data.size()));
  // Dividing the room instead of multiplying the count keeps a huge count from overflowing. The
  // header has been read in full, so the subtraction cannot wrap. A file of 100 bytes has room for
  // (100 - 16) / 8 = 10 entries.
  if (count > (data.size() - kHeaderBytes) / 8)
    return MakeError(ErrorKind::Truncated,
                     what + ": directory of " + std::to_string(count) + " entries does not fit in the file");
  const std::uint64_t directoryEnd = kHeaderBytes + 8ull * count;

  for (std::uint32_t i = 0; i < count; ++i) {
    FshEntry e;
    ByteSpan name = r.Take(4);
    e.name.assign(name.begin(), name.end());
    e.offset = r.U32LE();
    // The test against data.size() must come before the subtraction, which would wrap for an
    // offset past the end of the file.
    if (e.offset < directoryEnd || e.offset > data.size() || data.size() - e.offset < kEntryHeaderBytes)
      return MakeError(ErrorKind::Malformed,
                       what + ": entry " + std::to_string(i) + " (\"" + e.name + "\") at " + HexOffset(e.offset) +
                       " lies outside the file or over the directory");
    fsh.entries.push_back(std::move(e));
  }

  // This needs a second pass, because an entry ends at the nearest larger offset and the directory
  // need not be in file order. Offsets 0x100, 0x40 and 0x80 give ends at the file's end, 0x80 and
  // 0x100. Entries with the same offset share one extent.
  for (FshEntry& e : fsh.entries) {
    e.end = static_cast<std::uint32_t>(data.size());
    for (const auto& other : fsh.entries)
      if (other.offset > e.offset && other.offset < e.end) e.end = other.offset;
    if (auto s = ReadEntry(data, e, what + ": entry \"" + e.name + "\""); !s) e.problem = s.error();
  }
  return fsh;
}

Result<std::string> FshAttachmentText(ByteSpan data, const FshAttachment& attachment) {
  if (attachment.end > data.size() || attachment.end < attachment.offset)
    return MakeError(ErrorKind::Malformed, "attachment outside the file");
  // Cutting the span at attachment.end makes a stored length that runs past it fail, instead of
  // taking in bytes of whatever follows.
  ByteReader r(data.first(attachment.end), attachment.offset);
  const std::uint8_t code = r.U8();
  r.Skip(3);
  const std::uint32_t length = r.U32LE();
  ByteSpan text = r.Take(length);
  if (!r.ok() || code != kFshTextAttachment)
    return MakeError(ErrorKind::Malformed,
                     "attachment at " + HexOffset(attachment.offset) + " is not a whole text attachment");
  return std::string(text.begin(), text.end());
}

namespace {

// Whether this program can decode or write the entry's pixels at all; `verb`
// ("decode", "write") says which, in the message.
Status CheckPixelsUsable(const FshEntry& entry, const std::string& what, const char* verb) {
  if (entry.problem) return *entry.problem;
  if (entry.width == 0 || entry.height == 0)
    return MakeError(ErrorKind::NotAPicture,
                     what + ": texture \"" + entry.name + "\" is " + std::to_string(entry.width) + " x " +
                     std::to_string(entry.height) + " pixels, which this program cannot " + verb);
  // Empty pictures were caught above, so for an uncompressed entry from ParseFsh a pixelBytes of 0
  // means a format that FshPixelBytes does not know.
  if (entry.compressed || entry.pixelBytes == 0)
    return MakeError(ErrorKind::NotAPicture,
                     what + ": texture \"" + entry.name + "\" is " + (entry.compressed ? "compressed " : "") +
                     FshFormatName(entry.format) + ", which this program cannot " + verb);
  return {};
}

}  // namespace

Result<RgbaImage> DecodeFshEntry(ByteSpan data, const FshEntry& entry, const std::string& what) {
  if (Status usable = CheckPixelsUsable(entry, what, "decode"); !usable) return usable.error();
  if (entry.pixelOffset > data.size() || data.size() - entry.pixelOffset < entry.pixelBytes)
    return MakeError(ErrorKind::Truncated, what + ": texture \"" + entry.name + "\" pixel data outside the file");
  // The span holds the mipmaps as well; DecodeFshPixels needs only the full-size level, which
  // comes first.
  return DecodeFshPixels(entry.format, data.subspan(entry.pixelOffset, entry.pixelBytes), entry.width, entry.height);
}

Status CheckFshPixelsFit(std::size_t fileSize, const FshEntry& entry, int width, int height, const std::string& what) {
  if (Status usable = CheckPixelsUsable(entry, what, "write"); !usable) return usable;
  if (width != entry.width || height != entry.height)
    return MakeError(ErrorKind::Malformed,
                     what + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                     ", texture \"" + entry.name + "\" is " + std::to_string(entry.width) + " x " + std::to_string(entry.height));
  // The encoder writes FshPixelBytes for the entry's format, size and
  // mipmaps.
  if (FshPixelBytes(entry.format, width, height, entry.mipmaps) != entry.pixelBytes || entry.pixelOffset > fileSize ||
      fileSize - entry.pixelOffset < entry.pixelBytes)
    return MakeError(ErrorKind::Malformed, what + ": texture \"" + entry.name + "\" pixel data does not fit");
  return {};
}

Status ReplaceFshPixels(Bytes& data, const FshEntry& entry, const RgbaImage& picture, const std::string& what) {
  if (Status fits = CheckFshPixelsFit(data.size(), entry, picture.width, picture.height, what); !fits) return fits;
  Bytes pixels = EncodeFshPixels(entry.format, picture, entry.mipmaps);
  if (pixels.size() != entry.pixelBytes)
    return MakeError(ErrorKind::Malformed, what + ": texture \"" + entry.name + "\" pixel data does not fit");
  // Old and new pixels have the same length, so nothing moves and the offsets in the directory,
  // the entry and its attachments stay valid. The refusals above come before this copy and leave
  // `data` untouched.
  std::copy(pixels.begin(), pixels.end(), data.begin() + entry.pixelOffset);
  return {};
}

Result<Bytes> WriteFsh(const std::string& directoryTag, const std::vector<FshNewEntry>& entries) {
  if (!ValidName(directoryTag)) return MakeError(ErrorKind::Malformed, "FSH directory tag must be 4 characters");
  Bytes out(kHeaderBytes + 8 * entries.size());
  std::memcpy(out.data(), "SHPI", 4);
  StoreU32LE(&out[8], static_cast<std::uint32_t>(entries.size()));
  std::memcpy(&out[12], directoryTag.data(), 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FshNewEntry& e = entries[i];
    if (!ValidName(e.name))
      return MakeError(ErrorKind::Malformed, "FSH entry name \"" + e.name + "\" must be 4 characters");
    const RgbaImage& pic = e.picture;
    // The limits keep the values within their fields: a side up to 16384 fits 16 bits, and a count
    // up to 15 fits the top four bits. The rgba size must match because the encoder indexes it by
    // width and height.
    if (pic.width < 1 || pic.height < 1 || pic.width > kFshMaxSide || pic.height > kFshMaxSide ||
        pic.rgba.size() != std::size_t(pic.width) * pic.height * 4 || e.mipmaps < 0 || e.mipmaps > 15)
      return MakeError(ErrorKind::OutOfLimits, "FSH entry \"" + e.name + "\": bad picture size or mipmap count");
    if (FshPixelBytes(e.format, pic.width, pic.height, e.mipmaps) == 0)
      return MakeError(ErrorKind::NotAPicture, "FSH entry \"" + e.name + "\": cannot write " + FshFormatName(e.format));
    // Rounds up to a multiple of 16. With one entry the directory ends at 24 and the entry starts
    // at 32; with two it ends at 32 and needs no padding.
    out.resize((out.size() + 15) & ~std::size_t{15});
    const std::size_t at = out.size();
    std::memcpy(&out[16 + 8 * i], e.name.data(), 4);
    StoreU32LE(&out[20 + 8 * i], static_cast<std::uint32_t>(at));

    Bytes pixels = EncodeFshPixels(e.format, pic, e.mipmaps);
    out.resize(at + kEntryHeaderBytes);
    out[at] = e.format;
    if (!e.texts.empty()) StoreU24LE(&out[at + 1], static_cast<std::uint32_t>(kEntryHeaderBytes + pixels.size()));
    StoreU16LE(&out[at + 4], static_cast<std::uint16_t>(pic.width));
    StoreU16LE(&out[at + 6], static_cast<std::uint16_t>(pic.height));
    StoreU16LE(&out[at + 14], static_cast<std::uint16_t>(e.mipmaps << 12));
    out.insert(out.end(), pixels.begin(), pixels.end());
    // Each text gets an 8-byte header, then its characters without a terminator. The last one's
    // offset stays 0, which ends the chain when NextBlock reads it.
    for (std::size_t t = 0; t < e.texts.size(); ++t) {
      const std::string& text = e.texts[t];
      const std::size_t start = out.size();
      out.resize(start + 8);
      out[start] = kFshTextAttachment;
      if (t + 1 < e.texts.size()) StoreU24LE(&out[start + 1], static_cast<std::uint32_t>(8 + text.size()));
      StoreU32LE(&out[start + 4], static_cast<std::uint32_t>(text.size()));
      out.insert(out.end(), text.begin(), text.end());
    }
  }
  // The entry offsets stored above were cast to 32 bits. None is larger than the final size, so
  // this one test also refuses a file in which such a cast lost bits.
  if (out.size() > 0xFFFFFFFFu) return MakeError(ErrorKind::OutOfLimits, "FSH package too large");
  StoreU32LE(&out[4], static_cast<std::uint32_t>(out.size()));
  return out;
}

}  // namespace tarvex
