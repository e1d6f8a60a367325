// Keeps Wine's desktop up for a whole test run, and says when it is whole.
//
// Wine's desktop process (explorer.exe /desktop) ends a second after the
// last program on the desktop has gone, and the next program that needs a
// window starts it again. While it starts, its desktop window exists before
// the parent of message-only windows does; a thread that first asks for the
// desktop in that gap keeps the half-made desktop for its whole life, and
// its message-only windows (HWND_MESSAGE) are then refused.
//
// Run in the background for the whole run (tools/testing/wine_session.sh):
// prints "ready" once a fresh thread could make a message-only window, then
// stays until the Wine server ends. A second, idle thread keeps this program
// counted as two users of the desktop, so the desktop never closes under it.
#include <windows.h>

#include <cstdio>

namespace {

DWORD WINAPI TryMessageWindow(void*) {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window) return 0;
  DestroyWindow(window);
  return 1;
}

DWORD WINAPI Idle(void*) {
  Sleep(INFINITE);
  return 0;
}

}  // namespace

int main() {
  CloseHandle(CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr));
  for (int attempt = 1; attempt <= 600; ++attempt) {
    // A fresh thread each time: a thread keeps the desktop it first saw.
    HANDLE thread = CreateThread(nullptr, 0, TryMessageWindow, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD made = 0;
    GetExitCodeThread(thread, &made);
    CloseHandle(thread);
    if (made) {
      std::printf("ready after %d attempt(s)\n", attempt);
      std::fflush(stdout);
      Sleep(INFINITE);
    }
    Sleep(100);
  }
  std::printf("no message-only window after 600 attempts\n");
  return 1;
}
