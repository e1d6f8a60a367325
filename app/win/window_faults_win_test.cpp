// A fault raised inside a window procedure reaches the code that runs the
// message loop, without crossing the system's frames.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/win/window_faults_win.h"

namespace tarvex {
namespace {

constexpr UINT kFaultMessage = WM_APP + 1;

LRESULT CALLBACK FaultingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return CatchWindowFault([&]() -> LRESULT {
    // The number in wp ends up in the text, which tells later which of the two faults was kept.
    if (msg == kFaultMessage) throw std::runtime_error("fault " + std::to_string(wp));
    return DefWindowProcA(hwnd, msg, wp, lp);
  });
}

TEST(WindowFaults, TheFirstFaultEndsTheMessageLoopAndIsRethrownToItsRunner) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = FaultingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TarvexFaultTest";
  ASSERT_NE(RegisterClassA(&wc), 0);
  // A message-only window: it is never shown, yet posted messages reach its procedure.
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(hwnd, nullptr);

  RethrowWindowFault();  // nothing kept yet
  PostMessageA(hwnd, kFaultMessage, 1, 0);
  // The system hands out WM_QUIT only once no posted messages are left, so this second fault is
  // raised too, and KeepWindowFault must drop it.
  PostMessageA(hwnd, kFaultMessage, 2, 0);
  bool quit = false;
  int exitCode = 0;
  MSG msg;
  // PeekMessage returns at once on an empty queue, so a missing WM_QUIT fails the check below
  // instead of hanging the test.
  while (!quit && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      exitCode = static_cast<int>(msg.wParam);
    } else {
      DispatchMessageA(&msg);
    }
  }
  EXPECT_TRUE(quit) << "the loop was not told to end";
  EXPECT_EQ(exitCode, 1);

  std::string rethrown;
  try {
    RethrowWindowFault();
  } catch (const std::runtime_error& e) {
    rethrown = e.what();
  }
  EXPECT_EQ(rethrown, "fault 1");
  // A fault still kept would throw here, outside the try, and fail the test.
  RethrowWindowFault();  // given out once

  // The window goes first, as a class with a living window cannot be unregistered.
  DestroyWindow(hwnd);
  UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

}  // namespace
}  // namespace tarvex
