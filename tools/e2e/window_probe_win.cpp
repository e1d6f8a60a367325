// window-probe.exe: prints the texts of the controls of the program's main
// window (the largest visible top-level window captioned "Tarvex"), one per
// line, and whether the window is enabled. The end-to-end test runs it
// under the same Wine prefix and display to follow the import.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HWND g_main = nullptr;
long g_area = 0;

BOOL CALLBACK FindMain(HWND window, LPARAM) {
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (!IsWindowVisible(window) || std::wstring(caption) != L"Tarvex") return TRUE;
  RECT r;
  GetWindowRect(window, &r);
  const long area = (r.right - r.left) * (r.bottom - r.top);
  if (area > g_area) g_main = window, g_area = area;
  return TRUE;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
  wchar_t text[512] = {};
  GetWindowTextW(child, text, 512);
  if (text[0]) {
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("text\t%s\n", utf8);
  }
  return TRUE;
}

}  // namespace

int main() {
  EnumWindows(FindMain, 0);
  if (!g_main) {
    std::printf("no window\n");
    return 1;
  }
  std::printf("enabled\t%d\n", IsWindowEnabled(g_main) ? 1 : 0);
  EnumChildWindows(g_main, PrintChild, 0);
  return 0;
}
