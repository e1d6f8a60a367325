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

// The arguments of this program's command line, as written.
std::string Arguments() {
  const char* line = GetCommandLineA();
  bool quoted = false;
  for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line)
    if (*line == '"') quoted = !quoted;
  return line;  // with its leading blank
}

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('\\'));
}

bool RunRealTool() {
  std::string program = OwnFolder() + "\\gfxpak_archive.exe";
  std::string line = "\"" + program + "\"" + Arguments();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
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
  const std::string linger = OwnFolder() + "\\linger";
  for (int i = 0; i < 3000 && GetFileAttributesA(linger.c_str()) != INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!RunRealTool()) return 1;
  EndEveryTarvex();
  LingerWhileAsked();
  return 0;
}
