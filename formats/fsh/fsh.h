// FSH texture collections ("SHPI"), the container: reading, replacing a
// texture's pixels in place, and writing new collections. The pixel formats
// are in fsh_pixels.h.
//
// Layout (numbers little-endian):
//   0   "SHPI"
//   4   total file size, 32-bit
//   8   number of entries, 32-bit
//   12  directory tag, 4 characters (for example "G264")
//   16  directory: per entry a 4-character name and a 32-bit file offset
// Each entry begins with a 16-byte header:
//   +0  format code (bits 0-6; bit 7 marks a compressed entry)
//   +1  24-bit offset from this header to the first attachment; we write
//       0 where none follows, other tools the size of the entry's block
//       (16 + pixel bytes), which reaches the entry's end
//   +4  width, +6 height (16-bit)
//   +8  centre x, +10 centre y, +12 left, +14 top; the top 4 bits of +14
//       count the mipmap levels after the full-size picture
//   +16 pixel data, then the attachments
// An attachment begins with its code and the 24-bit offset from its own
// start to the next attachment (for the last, 0 or its own size). A text
// attachment (code 0x6F) follows that with a 32-bit text length and the
// text. Entries may be padded with zero bytes up to the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/result.h"
#include "formats/fsh/fsh_pixels.h"

namespace tarvex {

// The attachment code of a text attachment.
inline constexpr std::uint8_t kFshTextAttachment = 0x6F;

struct FshAttachment {
  std::uint8_t code = 0;
  std::uint32_t offset = 0;  // file offset of its first byte
  std::uint32_t end = 0;     // file offset after its last byte
};

struct FshEntry {
  std::string name;            // 4 characters
  std::uint32_t offset = 0;    // file offset of the entry header
  std::uint32_t end = 0;       // where the next entry (or the file) begins
  std::uint8_t format = 0;     // without the compressed bit
  bool compressed = false;
  int width = 0;
  int height = 0;
  int mipmaps = 0;
  std::uint32_t pixelOffset = 0;  // offset + 16
  std::uint64_t pixelBytes = 0;   // 0 for formats this program does not know
  std::vector<FshAttachment> attachments;
  // Nothing when the entry reads whole; otherwise why not (its header,
  // pixel data or attachments do not fit), and it is neither decoded nor
  // written.
  std::optional<Error> problem;
};

struct FshFile {
  std::uint32_t declaredSize = 0;
  std::string directoryTag;
  std::vector<FshEntry> entries;

  // The entry of that name, or nullptr.
  const FshEntry* Find(const std::string& name) const;
};

// Parses and checks the whole structure: header and directory, and of each
// entry its header, that known pixel data fits before the first attachment
// or the next entry, and the attachment chain. A fault of the header or the
// directory fails the whole package; that of one entry goes into its
// `problem` and leaves the others usable. `what` names the file in messages.
Result<FshFile> ParseFsh(ByteSpan data, const std::string& what);

// The text of a text attachment.
Result<std::string> FshAttachmentText(ByteSpan data, const FshAttachment& attachment);

// Decodes the full-size picture of an entry (fails for one with a problem).
Result<RgbaImage> DecodeFshEntry(ByteSpan data, const FshEntry& entry, const std::string& what);

// Whether ReplaceFshPixels takes a picture of `width` x `height` for the
// entry of a file of `fileSize` bytes: every refusal it can make, with its
// words, found without encoding anything.
Status CheckFshPixelsFit(std::size_t fileSize, const FshEntry& entry, int width, int height, const std::string& what);

// Encodes `picture` (and, when the entry has them, its mipmaps) in the
// entry's own format over the entry's pixel data; every other byte of the
// file stays as it is. The picture must have the entry's size
// (CheckFshPixelsFit).
Status ReplaceFshPixels(Bytes& data, const FshEntry& entry, const RgbaImage& picture, const std::string& what);

// What one entry of a new collection holds.
struct FshNewEntry {
  std::string name;  // 4 characters
  std::uint8_t format = kFshDxt1;
  RgbaImage picture;
  int mipmaps = 0;
  std::vector<std::string> texts;  // text attachments, in order
};

// A new collection: header, directory padded to 16 bytes, each entry's
// header, pixels and attachments. Fails for unknown formats or bad names.
Result<Bytes> WriteFsh(const std::string& directoryTag, const std::vector<FshNewEntry>& entries);

}  // namespace tarvex
