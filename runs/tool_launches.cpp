#include "runs/tool_launches.h"

#include "runs/package_template.h"

namespace tarvex {

std::string PackageList(const std::vector<std::string>& boots) {
  std::string list;
  for (const auto& b : boots) list += " " + PackageName(b);
  return list;
}

ToolCommand PutTextureCommand(const std::string& toolFolder, const std::string& boot) {
  const GameFiles files = GameFiles::OfToolFolder(toolFolder);
  return {files.TexturePackerPath(),
          {{"-r", ""}, {PackageName(boot), ""}, {TextureName(boot), files.TextureFolder() + "\\"}, {kBootTextureName, ""}},
          files.BootsFolder() + "\\",
          ShowMode::Hidden};
}

ToolCommand CompressCommand(const std::string& gameRoot, const std::string& toolFolder) {
  const GameFiles files(gameRoot, toolFolder);
  return {files.CompressorPath(), {{"-compress", ""}, {kPackagePattern, ""}}, files.BootsFolder() + "\\",
          ShowMode::Hidden};
}

ToolCommand ImportCommand(const std::string& gameRoot, const std::string& toolFolder,
                          const std::vector<std::string>& boots) {
  const GameFiles files(gameRoot, toolFolder);
  ToolCommand c{files.PackerPath(),
                {{"-p", ""}, {kArchiveName, files.DataFolderSlash()}},
                files.BootsFolder() + "\\",
                ShowMode::Hidden};
  // The archive name is followed by a blank and the package list brings its
  // own leading blank: two blanks before the first package.
  for (std::size_t i = 0; i < boots.size(); ++i) c.args.push_back({PackageName(boots[i]), "", i == 0 ? "  " : " "});
  return c;
}

ToolCommand ViewCommand(const std::string& gameRoot) {
  const GameFiles files(gameRoot, "");
  return {files.ViewerPath(), {{kArchiveName, ""}}, files.DataFolderSlash(), ShowMode::Normal};
}

}  // namespace tarvex
