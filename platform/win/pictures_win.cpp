/*
 * Decodes a picture file into 32-bit ARGB pixels held in memory. The constructor starts GDI+ and
 * keeps its token, which Decode requires and the destructor gives back. Decode checks the path,
 * loads a bitmap, locks its pixels and copies them row by row, so the result outlives both the
 * bitmap and the decoder.
 */
#include "platform/win/pictures_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <cstring>

#include "platform/files.h"
#include "platform/win/wide_text.h"
#include "base/path_text.h"

namespace tarvex {

GdiplusPictureDecoder::GdiplusPictureDecoder() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // On failure token_ stays 0, which makes Decode refuse and the destructor skip the shutdown.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) token_ = token;
}

GdiplusPictureDecoder::~GdiplusPictureDecoder() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

Result<PictureRef> GdiplusPictureDecoder::Decode(const std::string& path) {
  auto fail = [&](const char* why) { return MakeError(ErrorKind::NotAPicture, BaseName(path) + ": " + why); };
  if (!token_) return fail("GDI+ did not start");
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return fail("no such file");

  // The bitmap holds the file open while it lives: copy the pixels out and
  // let it go at the end of this function.
  Gdiplus::Bitmap bitmap(WideFromUtf8(path).c_str());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return fail("not a picture GDI+ decodes");
  int width = static_cast<int>(bitmap.GetWidth());
  int height = static_cast<int>(bitmap.GetHeight());
  if (width <= 0 || height <= 0) return fail("the picture has no pixels");

  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data{};
  // Asking for 32bppARGB has GDI+ convert other source formats, so the copy below handles one
  // layout.
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return fail("GDI+ cannot decode the picture's pixels");
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // 32bppARGB rows are B, G, R, A bytes: one little-endian 0xAARRGGBB each.
  for (int y = 0; y < height; ++y) {
    // Stride counts bytes and can be negative for bottom-up data, so the row's start comes from it
    // and not from width. With width 3, row 1 lands at pixels[3] and takes 12 bytes.
    const auto* row = reinterpret_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
    std::memcpy(&picture->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)], row,
                static_cast<std::size_t>(width) * 4);
  }
  bitmap.UnlockBits(&data);
  return PictureRef(std::move(picture));
}

}  // namespace tarvex
