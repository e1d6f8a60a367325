// The starting corpus of each harness, by harness name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace tarvex::fuzz {

std::map<std::string, std::vector<Bytes>> AllSeeds();

}  // namespace tarvex::fuzz
