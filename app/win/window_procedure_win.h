// The one window procedure of the program's window classes. A window's
// object is kept in its GWLP_USERDATA: given as CreateWindowEx's creation
// parameter it is there from WM_NCCREATE on, otherwise from when its owner
// puts it there (AttachWindowObject) after the window is made. Until then,
// and after DetachWindowObject, the system's default procedure answers.
// Each message goes to the object's Handle(hwnd, msg, wp, lp), inside
// CatchWindowFault.
#pragma once

#include "app/win/window_faults_win.h"
#include "platform/win/windows_lean.h"

namespace tarvex {

template <class Window>
void AttachWindowObject(HWND hwnd, Window* object) {
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

inline void DetachWindowObject(HWND hwnd) { SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0); }

// For the window class's lpfnWndProc: WindowProcedure<Window>::Proc. A
// Window whose Handle is private names this a friend.
template <class Window>
struct WindowProcedure {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      if (void* object = reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams)
        AttachWindowObject(hwnd, static_cast<Window*>(object));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    return CatchWindowFault([&] { return self->Handle(hwnd, msg, wp, lp); });
  }
};

}  // namespace tarvex
