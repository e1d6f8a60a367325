// Watches whether Tarvex's main window answers, as Windows itself decides
// that a window is "Not responding": every 50 ms it sends the window
// WM_NULL with SendMessageTimeout (SMTO_ABORTIFHUNG, 200 ms), and a message
// that gets no answer in time is sent again at once until one does. The
// time from a message's sending to its answer, through every retry, is one
// wait; it prints the longest.
//
//   tarvex_answer_watch.exe STOP_FILE
//
// Waits (at most 60 s) for a visible top-level window "Tarvex" at least
// 800 pixels wide, then watches until STOP_FILE exists (a Windows path) or
// the window has gone, and prints one line:
//   longest 37 ms, 12 waits over 50 ms, 0 over 100 ms, 2406 messages
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

namespace {

BOOL CALLBACK FindMain(HWND h, LPARAM out) {
  wchar_t title[16] = {};
  GetWindowTextW(h, title, 16);
  RECT r;
  if (IsWindowVisible(h) && lstrcmpW(title, L"Tarvex") == 0 && GetWindowRect(h, &r) && r.right - r.left >= 800) {
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
  }
  return TRUE;
}

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main() {
  // Wide, as every path: the stop file's folder may be named in any alphabet.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 2) {
    std::fprintf(stderr, "usage: tarvex_answer_watch.exe STOP_FILE\n");
    return 2;
  }
  HWND window = nullptr;
  for (int tries = 0; tries < 600 && !window; ++tries) {
    EnumWindows(FindMain, reinterpret_cast<LPARAM>(&window));
    if (!window) Sleep(100);
  }
  if (!window) {
    std::fprintf(stderr, "tarvex_answer_watch: no Tarvex window\n");
    return 1;
  }
  std::printf("watching\n");
  std::fflush(stdout);
  double longest = 0;
  long messages = 0, over50 = 0, over100 = 0;
  while (GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES && IsWindow(window)) {
    const double sent = NowMs();
    DWORD_PTR result = 0;
    while (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &result) && IsWindow(window)) {
      ++messages;
      Sleep(1);  // a window Windows counts as hung refuses at once
    }
    ++messages;
    const double waited = NowMs() - sent;
    if (waited > longest) longest = waited;
    if (waited > 50) ++over50;
    if (waited > 100) ++over100;
    Sleep(50);
  }
  std::printf("longest %.0f ms, %ld waits over 50 ms, %ld over 100 ms, %ld messages\n", longest, over50, over100,
              messages);
  return 0;
}
