// Pictures outside the program taken as boots' textures: the boot a file's
// name stands for, and a picture stored as a boot's texture as a pick
// stores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "formats/pictures/picture_codec.h"
#include "layout/game_files.h"
#include "platform/files.h"
#include "workspace/texture_files.h"

namespace tarvex {

// The boot a file's name stands for is BootOfFileName (texture_files.h),
// the one rule of drops, picks and the command line.

// The side in pixels of every boot's texture: 256 x 256.
inline constexpr int kBootTextureSide = 256;

// The picture or package (by its extension, KindOfFileName) at
// `picturePath` as a pick in a slot takes it: a picture read once and
// decoded by the packer's decoder (ReadPictureFile), a package by its boot
// texture (ReadPackageTexture); refused unless it is `width` x `height`.
// The error says why, naming the file.
Result<PictureFile> ReadBootPicture(FileSystem& fs, const std::string& picturePath, int width = kBootTextureSide,
                                    int height = kBootTextureSide);

// A picture stored as a boot's texture: StoreBootTexture (texture_files.h).

}  // namespace tarvex
