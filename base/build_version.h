// The version of this build of Tarvex and the commit it was built from
// (set by the build; the commit is "unknown" for a build outside git).
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

std::string_view BuildVersion();
std::string_view BuildCommit();
// "1.0.0 (commit 0123456789ab)", as --version and the log show it.
std::string BuildVersionText();

}  // namespace tarvex
