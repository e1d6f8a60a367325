#include "platform/arguments.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <shellapi.h>
// clang-format on

#include "platform/win/wide_text.h"

namespace tarvex {

// `argv` is in the ANSI code page, where a name it cannot spell has become
// "?": the wide command line has it whole.
std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return out;
  for (int i = 1; i < count; ++i) out.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return out;
}

}  // namespace tarvex
