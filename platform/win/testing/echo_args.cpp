// Test helper: writes the command line it was started with, its working
// folder and its arguments as ProgramArguments gives them (joined by "|")
// into args.txt in its working folder, one per line, in UTF-8. The file is
// written whole under another name first, so that whoever waits for
// args.txt never reads it half-written.
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/win/wide_text.h"
#include "platform/win/windows_lean.h"

int main(int argc, char** argv) {
  using namespace tarvex;
  std::wstring folder(32768, L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  std::string arguments;
  for (const std::string& a : ProgramArguments(argc, argv)) arguments += (arguments.empty() ? "" : "|") + a;
  const std::string text = Utf8FromWide(GetCommandLineW()) + "\n" + Utf8FromWide(folder) + "\n" + arguments + "\n";
  HANDLE f = CreateFileW(L"args.txt.new", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok =
      WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  if (!CloseHandle(f) || !ok) return 1;
  return MoveFileExW(L"args.txt.new", L"args.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
