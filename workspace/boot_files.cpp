#include "workspace/boot_files.h"

#include "base/path_text.h"
#include "workspace/workspace.h"

namespace tarvex {

Result<PictureFile> ReadBootPicture(FileSystem& fs, const std::string& picturePath, int width, int height) {
  const bool package = KindOfFileName(BaseName(picturePath)) == TextureFileKind::Package;
  auto file = package ? ReadPackageTexture(fs, picturePath) : ReadPictureFile(fs, picturePath);
  // The picture reader names the file in its errors; a package's reason
  // is said without it.
  if (!file) return package ? MakeError(file.error().kind, picturePath + ": " + file.error().message) : file.error();
  if (file->picture->width != width || file->picture->height != height)
    return MakeError(picturePath + ": " + std::to_string(file->picture->width) + " x " +
                     std::to_string(file->picture->height) + " pixels. " + DimensionText(width, height));
  return file;
}

}  // namespace tarvex
