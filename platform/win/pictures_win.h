// Picture decoding with GDI+ (PNG, BMP and JPEG, recognised by content).
#pragma once

#include <cstdint>

#include "platform/pictures.h"

namespace tarvex {

class GdiplusPictureDecoder final : public PictureDecoder {
 public:
  // Starts GDI+ for the decoder's lifetime; the destructor detaches it.
  GdiplusPictureDecoder();
  ~GdiplusPictureDecoder() override;
  GdiplusPictureDecoder(const GdiplusPictureDecoder&) = delete;
  GdiplusPictureDecoder& operator=(const GdiplusPictureDecoder&) = delete;

  Result<PictureRef> Decode(const std::string& path) override;

 private:
  std::uintptr_t token_ = 0;
};

}  // namespace tarvex
