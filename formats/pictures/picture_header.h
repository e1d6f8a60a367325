// What a picture file promises before any pixel is decoded: its kind and
// size, read from the header of a PNG, BMP or JPEG file. Every decoder of
// the program asks this first, so that a small file that declares a huge
// picture is refused before memory is allocated for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/bytes.h"
#include "base/result.h"
#include "platform/files.h"
#include "platform/pictures.h"

namespace tarvex {

// The largest picture the program takes, either way. Textures are 256 x 256;
// the cap leaves room for the other textures a package may hold.
inline constexpr int kMaxPictureSide = 4096;
// A picture file is read whole by the decoders, which count in int.
inline constexpr std::uint64_t kMaxPictureFileSize = 0x7FFFFFFF;

enum class PictureKind { Png, Bmp, Jpeg };

// The eight bytes every PNG file begins with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PictureHeader {
  PictureKind kind = PictureKind::Png;
  int width = 0;
  int height = 0;  // a top-down BMP's height counts as positive
};

// Up to `length` bytes of the file from `offset` (fewer at its end).
using ReadAtFn = std::function<Bytes(std::uint64_t offset, std::size_t length)>;

// The header of a picture of `fileSize` bytes. Errors name the picture as
// `name`: not a PNG, BMP or JPEG (kind NotAPicture), a header cut off or
// without pixels (NotAPicture), a picture larger than kMaxPictureSide either
// way, or an uncompressed BMP whose rows cannot fit in the file
// (PictureOutOfLimits).
Result<PictureHeader> ReadPictureHeader(const ReadAtFn& read, std::uint64_t fileSize, const std::string& name);
Result<PictureHeader> ReadPictureHeader(ByteSpan file, const std::string& name);
// Reads only the header's bytes through the file port.
Result<PictureHeader> ReadPictureHeader(FileSystem& fs, const std::string& path);

// A picture decoder that reads the header first and hands only pictures
// within the limits to `inner`; the decoded picture must have the size its
// header gave.
class HeaderCheckedPictureDecoder final : public PictureDecoder {
 public:
  HeaderCheckedPictureDecoder(FileSystem& fs, PictureDecoder& inner) : fs_(fs), inner_(inner) {}
  Result<PictureRef> Decode(const std::string& path) override;

 private:
  FileSystem& fs_;
  PictureDecoder& inner_;
};

}  // namespace tarvex
