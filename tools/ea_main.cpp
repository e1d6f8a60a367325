// ea: the archive viewer. This build prints the entries as a table.
#include <cstdio>

#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  if (argc != 2) {
    std::fprintf(stderr, "usage: ea ARCHIVE\n");
    return 2;
  }
  auto rows = ListArchive(argv[1]);
  if (!rows) {
    std::fprintf(stderr, "ea: %s\n", rows.error().message.c_str());
    return 1;
  }
  std::fputs(FormatListing(*rows).c_str(), stdout);
  return 0;
}
