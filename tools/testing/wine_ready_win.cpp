// Tells whether Wine's desktop takes windows yet: creates, shows and
// destroys a small top-level window. Exit code 0 when it could, 1 (and why
// on stderr) when not. The test scripts run it until it succeeds before
// they start anything that opens a window.
#include <windows.h>

#include <cstdio>

int main() {
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "wine ready", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) {
    std::fprintf(stderr, "CreateWindowEx failed: error %lu\n", GetLastError());
    return 1;
  }
  ShowWindow(window, SW_SHOWNOACTIVATE);
  DestroyWindow(window);
  return 0;
}
