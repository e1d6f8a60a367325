// The index engine as the import sees it: queue an archive for a quick
// build of its records in fifa.fat and read the engine's status FATSS.
// EngineHostIndex (engine_index.h) puts the real engine host behind it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fatengine/fex.h"
#include "fatengine/result.h"

namespace tarvex {

inline constexpr const char* kQuickBuildReady = kQfatReady;  // FATSS after a build

class IndexEngine {
 public:
  virtual ~IndexEngine() = default;
  // Queues the archive and runs exactly one quick build of it, to its end.
  // An error when the build did not write the index.
  virtual Status QuickBuild(const std::string& archiveName) = 0;
  // FATSS: "QFAT Ready" once a build has written the index.
  virtual std::string StatusText() const = 0;
};

// Loads the engine host (which reads the index); called on the first
// import of a run.
using IndexEngineFactory = std::function<std::unique_ptr<IndexEngine>()>;

}  // namespace tarvex
