// Builders of whole BIG archives laid out as the game lays them out: the
// header, the table of contents, then each file's data in table order. For
// the tests, the benchmarks, the demo and the command line's example data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "formats/big/big_archive.h"

namespace tarvex::synth {

struct ArchiveFile {
  std::string name;
  Bytes data;
};

// A whole archive: header, table of contents, then each file's data back to
// back in table order.
Bytes MakeArchive(const std::vector<ArchiveFile>& files);

// The header and table of contents of an archive whose data the caller
// places, the header length ending right after the table; `archiveSize`
// goes into the header's size field.
Bytes MakeArchiveHead(const std::vector<BigEntry>& entries, std::uint32_t archiveSize);

// Bytes that begin like a RefPack stream of `unpackedSize` bytes.
Bytes RefPackData(std::uint32_t unpackedSize, std::size_t length = 16);

}  // namespace tarvex::synth
