// A 32-bit top-down device-independent bitmap with its own memory DC: the
// canvas the artwork is drawn on and the kept copy windows repaint from.
#pragma once

#include <cstdint>

#include "platform/win/windows_lean.h"

namespace tarvex {

class Dib {
 public:
  Dib() = default;
  Dib(int width, int height) { Create(width, height); }
  ~Dib() { Release(); }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  // Replaces the bitmap by a new one of this size, filled with zeros.
  void Create(int width, int height);
  void Release();

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels row by row from the top, 0xAARRGGBB.
  std::uint32_t* bits() const { return bits_; }
  bool valid() const { return bits_ != nullptr; }

  // GDI leaves the alpha byte of what it draws at 0: make every pixel
  // opaque, for bitmaps that are blended or shown as they are.
  void MakeOpaque();

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace tarvex
