/*
 * Turns a launched ToolCommand into file changes on the given FileSystem, with no process started.
 * The handler from WorkingFamilyTools looks at the program and its first argument, then hands the
 * whole command on, and the paths are built from the command's own folders and arguments, so a
 * wrongly built command fails here too.
 */
#include "runs/testing/fake_family_tools.h"

#include "formats/big/big_update.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"

namespace tarvex {

Bytes BootPicture() {
  static const Bytes png = [] {
    RgbaImage picture;
    picture.width = picture.height = 256;
    picture.rgba.resize(256 * 256 * 4);
    // The value rises by one every three bytes while a pixel has four, so neighbouring pixels
    // differ: the first is 0, 0, 0, 1 and the second 1, 1, 2, 2. The cast wraps it past 255.
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<std::uint8_t>(i / 3);
    return EncodePng(picture);
  }();
  return png;
}

Status FakePutTexture(FileSystem& fs, const ToolCommand& command) {
  if (command.args.size() != 4 || command.args[0].text != "-r") return MakeError("not a -r command");
  const std::string path = command.folder + command.args[1].text;
  auto package = fs.ReadFile(path);
  if (!package) return package.error();
  auto fsh = ParseFsh(*package, path);
  if (!fsh) return fsh.error();
  const FshEntry* entry = fsh->Find(command.args[3].text);
  if (!entry) return MakeError(path + ": no texture " + command.args[3].text);
  // Inverting twice gives the old pixels back, so a second -r on the same package undoes the
  // first.
  for (std::uint64_t i = 0; i < entry->pixelBytes; ++i) (*package)[entry->pixelOffset + i] ^= 0xFF;
  return fs.WriteFile(path, *package);
}

Status FakeStorePackages(FileSystem& fs, const ToolCommand& command) {
  if (command.args.size() < 3 || command.args[0].text != "-p") return MakeError("not a -p command");
  const std::string archive = command.args[1].shortFolder + command.args[1].text;
  std::vector<BigPackage> packages;
  for (std::size_t i = 2; i < command.args.size(); ++i) {
    auto data = fs.ReadFile(command.folder + command.args[i].text);
    if (!data) return data.error();
    packages.push_back({command.args[i].text, std::move(*data)});
  }
  // The packages are all read before the archive is opened, so a missing one leaves it untouched.
  auto file = fs.Open(archive, OpenMode::ReadWrite);
  if (!file) return file.error();
  auto plan = UpdateBigArchive(**file, packages, archive);
  if (!plan) return plan.error();
  return {};
}

std::function<void(const ToolCommand&)> WorkingFamilyTools(FileSystem& fs) {
  // The file system is held by reference and must outlive the handler.
  return [&fs](const ToolCommand& command) {
    if (command.program.ends_with("gfxpak.exe") && !command.args.empty()) {
      if (command.args[0].text == "-r") (void)FakePutTexture(fs, command);
      if (command.args[0].text == "-p") (void)FakeStorePackages(fs, command);
    }
  };
}

}  // namespace tarvex
