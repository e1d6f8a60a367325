// Test helper: writes the command line it was started with and its working
// folder into args.txt in its working folder, one per line.
#include <windows.h>

#include <cstdio>

int main() {
  char folder[1024] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  FILE* f = std::fopen("args.txt", "wb");
  if (!f) return 1;
  std::fprintf(f, "%s\n%s\n", GetCommandLineA(), folder);
  std::fclose(f);
  return 0;
}
