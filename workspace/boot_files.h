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

namespace tarvex {

// The boot number a picture's or a package's file name stands for, as
// boot packs name their files: the whole number that ends the name before
// its extension ("175.png", "t20__175.fsh", "boot 175.png", "Boot_0175.BMP"
// give 175); a "-" just before the digits is its sign when it begins the
// name or follows "_" or a blank ("-3.png", "t20__-3.fsh"), else a
// separator ("boot-3.png" is 3). Leading zeros go ("007" is 7). Nothing
// when the name does not end in digits ("175a.png", "logo.png") or the
// number has more than 9 digits. Folders before the name do not count.
std::optional<std::string> BootOfFileName(std::string_view path);

// The side in pixels of every boot's texture: 256 x 256.
inline constexpr int kBootTextureSide = 256;

// The picture at `picturePath` as a pick in a slot takes it: read once and
// decoded by the packer's decoder (ReadPictureFile), refused unless it is
// `width` x `height`. The error says why, naming the file.
Result<PictureFile> ReadBootPicture(FileSystem& fs, const std::string& picturePath, int width = kBootTextureSide,
                                    int height = kBootTextureSide);

// Stores `picture` as `boot`'s texture texture\B.png, as a pick does:
// written whole beside the texture and renamed over it, a plain file
// whatever attributes the texture had.
Status StoreBootTexture(FileSystem& fs, const GameFiles& files, const std::string& boot, const PictureFile& picture);

}  // namespace tarvex
