#include "import/engine_index.h"

#include <memory>

namespace tarvex {

Status EngineHostIndex::QuickBuild(const std::string& archiveName) {
  host_.Queue(archiveName);
  host_.SelectQueued(static_cast<int>(host_.queue().size()) - 1);
  // The build runs inside the selection; a build that did not write the
  // index leaves FATSS at "Quick building ..." (or, when none started, at
  // what an earlier build left) and says why in lastError.
  if (host_.status() == kQuickBuildReady && host_.lastError().empty()) return {};
  if (!host_.lastError().empty()) return MakeError(host_.lastError());
  return MakeError("the quick build of " + archiveName + " did not finish");
}

IndexEngineFactory EngineHostLoader(FileSystem& fs, const std::string& gameRoot) {
  return [&fs, dataFolder = gameRoot + "data"]() -> std::unique_ptr<IndexEngine> {
    return std::make_unique<EngineHostIndex>(fs, dataFolder);
  };
}

}  // namespace tarvex
