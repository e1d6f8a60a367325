// The taskbar port's Win32 half where the interface cannot be had (COM in
// another apartment, no window, a window gone) and where it can: it never
// stops the caller, and the window goes on answering.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/taskbar_win.h"
#include "platform/win/windows_lean.h"
#include <objbase.h>

namespace tarvex {
namespace {

// A top-level window of this thread, gone at the end.
struct TopWindow {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"taskbar test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ~TopWindow() {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
};

bool Answers(HWND hwnd) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// Every call of a run, the shell's message twice (Explorer restarted) among
// them.
void PlayARun(Win32Taskbar& taskbar) {
  taskbar.SetProgress(0, 5);
  taskbar.OnButtonCreated();
  taskbar.SetProgress(3, 5);
  taskbar.SetProgress(9, 5);  // past the total
  taskbar.SetProgress(0, 0);  // no total
  taskbar.OnButtonCreated();
  taskbar.ShowError();
  taskbar.Clear();
}

TEST(Win32Taskbar, TheShellsMessageIsRegisteredOnce) {
  const unsigned message = Win32Taskbar::ButtonCreatedMessage();
  EXPECT_GE(message, 0xC000u);  // a registered message's range
  EXPECT_EQ(Win32Taskbar::ButtonCreatedMessage(), message);
  EXPECT_EQ(RegisterWindowMessageW(L"TaskbarButtonCreated"), message);
}

// A thread whose COM is multithreaded has no apartment for the taskbar's
// object: nothing is shown, nothing is said, the window answers.
TEST(Win32Taskbar, WithoutItsApartmentItDoesNothing) {
  bool showing = true, answered = false, comAsBefore = false;
  std::thread other([&] {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
      TopWindow window;
      ASSERT_NE(window.hwnd, nullptr);
      Win32Taskbar taskbar(window.hwnd);
      PlayARun(taskbar);
      showing = taskbar.Showing();
      answered = Answers(window.hwnd);
    }
    // The port ended no COM it did not start: the thread's is still there.
    comAsBefore = CoInitializeEx(nullptr, COINIT_MULTITHREADED) == S_FALSE;
    CoUninitialize();
    CoUninitialize();
  });
  other.join();
  EXPECT_FALSE(showing);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(comAsBefore);
}

TEST(Win32Taskbar, WithoutAWindowOrWithOneGoneItDoesNothing) {
  Win32Taskbar none(nullptr);
  PlayARun(none);
  EXPECT_FALSE(none.Showing());

  HWND gone = nullptr;
  {
    TopWindow window;
    gone = window.hwnd;
  }
  ASSERT_FALSE(IsWindow(gone));
  Win32Taskbar late(gone);
  PlayARun(late);
}

// Where the shell has the interface (Windows) or only part of it (Wine),
// a run's calls reach it and the window goes on answering; the thread's
// COM is as it was once the port goes.
TEST(Win32Taskbar, OnAShownWindowTheWindowGoesOnAnswering) {
  std::thread ui([] {
    TopWindow window;
    ASSERT_NE(window.hwnd, nullptr);
    ShowWindow(window.hwnd, SW_SHOWNOACTIVATE);
    {
      Win32Taskbar taskbar(window.hwnd);
      PlayARun(taskbar);
      EXPECT_TRUE(Answers(window.hwnd));
    }
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK) << "the port left COM started";
    CoUninitialize();
  });
  ui.join();
}

}  // namespace
}  // namespace tarvex
