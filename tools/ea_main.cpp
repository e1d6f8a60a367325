// ea: the archive viewer. This build prints the entries as a table.
#include <cstdio>

#include "package_tools/package_tools.h"
#include "platform/system_files.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  if (argc != 2) {
    std::fprintf(stderr, "usage: ea ARCHIVE\n");
    return 2;
  }
  auto rows = ListArchive(SystemFiles(), argv[1]);
  if (!rows) {
    std::fprintf(stderr, "ea: %s\n", rows.error().message.c_str());
    return 1;
  }
  std::fputs(FormatListing(*rows).c_str(), stdout);
  return 0;
}
