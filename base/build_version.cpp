/*
 * Turns the build's version and commit macros into functions, and joins both into one display
 * text.
 */
#include "base/build_version.h"

#include "tarvex_build_version.h"

namespace tarvex {

std::string_view BuildVersion() { return TARVEX_BUILD_VERSION; }
std::string_view BuildCommit() { return TARVEX_BUILD_COMMIT; }
std::string BuildVersionText() {
  return std::string(BuildVersion()) + " (commit " + std::string(BuildCommit()) + ")";
}

}  // namespace tarvex
