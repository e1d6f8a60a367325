// A small example data folder for trying the command line: three archives
// in slots 1 to 3 of fifa.fat (zdata_01.big with 100 entries, zdata_02.big
// with 50, zdata_04.big with 20), whose zdata_04.big records are out of
// date, as after the archive tool has imported new boot packages.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "platform/files.h"

namespace tarvex {

// Writes fifa.fat and the three archives into `dataFolder` (which exists).
Status WriteExampleData(FileSystem& fs, const std::string& dataFolder);

// Rewrites zdata_04.big with one more compressed boot package
// ("t20__B.fsh") per boot number, as an import of those boots would.
Status AddExampleBoots(FileSystem& fs, const std::string& dataFolder,
                       const std::vector<std::string>& bootNumbers);

}  // namespace tarvex
