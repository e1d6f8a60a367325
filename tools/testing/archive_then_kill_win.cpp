// An archive tool after which the machine seems to stop: copied in place of
// the family's gfxpak.exe, with the real tool beside it as
// gfxpak_archive.exe, it runs the real tool with its own arguments and
// working folder and waits for it; then, while it still shows in the
// process list as gfxpak.exe (so the import is still waiting for the archive
// step), it ends every tarvex.exe at once. The archive is then changed and
// fifa.fat not yet rebuilt, the state that the next start must repair.
// With a file named "linger" beside it, it stays in the process list after
// that (a tool left running when Tarvex stopped) until the file is gone, or
// for 5 minutes at most.
#include "platform/win/windows_lean.h"
#include <tlhelp32.h>

#include <string>

namespace {

// The arguments of this program's command line, as written (wide: the
// game's folder may be named outside the code page).
std::wstring Arguments() {
  const wchar_t* line = GetCommandLineW();
  bool quoted = false;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
    if (*line == L'"') quoted = !quoted;
  return line;  // with its leading blank
}

std::wstring OwnFolder() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n < path.size() ? n : 0);
  return path.substr(0, path.find_last_of(L'\\'));
}

bool RunRealTool() {
  std::wstring program = OwnFolder() + L"\\gfxpak_archive.exe";
  std::wstring line = L"\"" + program + L"\"" + Arguments();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

void EndEveryTarvex() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "tarvex.exe") != 0) continue;
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
      TerminateProcess(process, 9);
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
}

void LingerWhileAsked() {
  const std::wstring linger = OwnFolder() + L"\\linger";
  for (int i = 0; i < 3000 && GetFileAttributesW(linger.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!RunRealTool()) return 1;
  EndEveryTarvex();
  LingerWhileAsked();
  return 0;
}
