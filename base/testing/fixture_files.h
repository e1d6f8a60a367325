// Files kept as test fixtures, read whole from the folder the build names
// (an absolute path; under Wine it lies on the same drive as the build).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "base/bytes.h"

namespace tarvex {

// The file's bytes; empty when it cannot be read.
inline Bytes ReadFixture(const std::string& folder, const std::string& name) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tarvex
