/*
 * Builds each tool launch as plain data: program, arguments, working folder and show mode. The
 * game root is expected with its trailing backslash and the tool folder without one, as the joins
 * show. Put texture, compress and import work in the boots folder, so packages go by bare name
 * there.
 */
#include "runs/tool_launches.h"

#include "runs/package_template.h"

namespace tarvex {

std::string PackageList(const std::vector<std::string>& boots) {
  std::string list;
  for (const auto& b : boots) list += " " + PackageName(b);
  return list;
}

ToolCommand PutTextureCommand(const std::string& toolFolder, const std::string& boot) {
  // The picture carries its own folder because it lies outside the working folder.
  return {toolFolder + "\\gfxpak.exe",
          {{"-r", ""}, {PackageName(boot), ""}, {boot + ".png", toolFolder + "\\texture\\"}, {kBootTextureName, ""}},
          toolFolder + "\\boots\\",
          ShowMode::Hidden};
}

ToolCommand CompressCommand(const std::string& gameRoot, const std::string& toolFolder) {
  return {gameRoot + "QUOR\\fifafs.exe", {{"-compress", ""}, {"*.fsh", ""}}, toolFolder + "\\boots\\",
          ShowMode::Hidden};
}

ToolCommand ImportCommand(const std::string& gameRoot, const std::string& toolFolder,
                          const std::vector<std::string>& boots) {
  // With no boots the command ends after the archive name, which the packer refuses as a usage
  // error.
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
