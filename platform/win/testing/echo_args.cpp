// Test helper: writes the command line it was started with and its working
// folder into args.txt in its working folder, one per line. The file is
// written whole under another name first, so that whoever waits for
// args.txt never reads it half-written.
#include <windows.h>

#include <cstdio>

int main() {
  char folder[1024] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  FILE* f = std::fopen("args.txt.new", "wb");
  if (!f) return 1;
  std::fprintf(f, "%s\n%s\n", GetCommandLineA(), folder);
  if (std::fclose(f) != 0) return 1;
  return MoveFileExA("args.txt.new", "args.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
