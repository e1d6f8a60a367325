// The real index engine behind the import: the engine host FEx, loaded on
// the first import of a run (which runs LOADFAT) and kept until the
// program closes.
#pragma once

#include <string>

#include "fatengine/fex.h"
#include "import/index_engine.h"

namespace tarvex {

class EngineHostIndex final : public IndexEngine {
 public:
  // `dataFolder`: the game's data folder without a trailing backslash.
  EngineHostIndex(FileSystem& fs, std::string dataFolder) : host_(fs, std::move(dataFolder)) {}

  // Queues the archive in LQFAT and selects that new entry. The entries of
  // earlier imports stay in LQFAT; selecting the new one (the last) means
  // the build's advance to the next entry finds none, so exactly one build
  // runs per import.
  Status QuickBuild(const std::string& archiveName) override;
  std::string StatusText() const override { return host_.status(); }

  const EngineHost& host() const { return host_; }

 private:
  EngineHost host_;
};

// Loads the engine host for the game root (ending in a backslash).
IndexEngineFactory EngineHostLoader(FileSystem& fs, const std::string& gameRoot);

}  // namespace tarvex
