/*
 * Builds package names, their hash stamps and the command lines that put a texture into a package,
 * compress the packages, import them into the archive and show it. The commands are plain data;
 * nothing here starts a process. The tool folder must come without a trailing backslash and the
 * game root with one, since the joins below add it only to the former.
 */
#include "import/tool_commands.h"

#include "fatengine/mhash.h"

namespace tarvex {

std::string PackageName(const std::string& boot) { return "t20__" + boot + ".fsh"; }

std::string PackageList(const std::vector<std::string>& boots) {
  std::string list;
  for (const auto& b : boots) list += " " + PackageName(b);
  return list;
}

// The hash text must have at least ten characters, because positions 0 to 6 and 9 are read without
// a check; positions 7 and 8 are left out.
std::array<std::uint8_t, kStampLength> NameStamp(const std::string& packageName) {
  const std::string h = HashName(packageName);
  std::array<std::uint8_t, kStampLength> stamp{};
  for (std::size_t i = 0; i < 7; ++i) stamp[i] = static_cast<std::uint8_t>(h[i]);
  stamp[7] = static_cast<std::uint8_t>(h[9]);
  return stamp;
}

// A short image makes at() throw part way through: with 32980 bytes, six stamp bytes are already
// written by then.
void StampPackage(Bytes& image, const std::string& packageName) {
  const auto stamp = NameStamp(packageName);
  for (std::size_t i = 0; i < kStampLength; ++i) image.at(kStampOffset + i) = stamp[i];
}

ToolCommand PutTextureCommand(const std::string& toolFolder, const std::string& boot) {
  return {toolFolder + "\\gfxpak.exe",
          {{"-r", ""}, {PackageName(boot), ""}, {boot + ".png", toolFolder + "\\texture\\"}, {"clet", ""}},
          toolFolder + "\\boots\\",
          ShowMode::Hidden};
}

ToolCommand CompressCommand(const std::string& gameRoot, const std::string& toolFolder) {
  return {gameRoot + "QUOR\\fifafs.exe", {{"-compress", ""}, {"*.fsh", ""}}, toolFolder + "\\boots\\",
          ShowMode::Hidden};
}

// Packages are named without a folder because the packer runs in the boots folder.
ToolCommand ImportCommand(const std::string& gameRoot, const std::string& toolFolder,
                          const std::vector<std::string>& boots) {
  ToolCommand c{gameRoot + "QUOR\\gfxpak.exe",
                {{"-p", ""}, {kImportArchive, gameRoot + "data\\"}},
                toolFolder + "\\boots\\",
                ShowMode::Hidden};
  // The archive name is followed by a blank and the package list brings its
  // own leading blank: two blanks before the first package.
  for (std::size_t i = 0; i < boots.size(); ++i) c.args.push_back({PackageName(boots[i]), "", i == 0 ? "  " : " "});
  return c;
}

ToolCommand ViewCommand(const std::string& gameRoot) {
  return {gameRoot + "QUOR\\ea.exe", {{kImportArchive, ""}}, gameRoot + "data\\", ShowMode::Normal};
}

}  // namespace tarvex
