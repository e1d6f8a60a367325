#include "platform/win/taskbar_win.h"

#include "platform/win/windows_lean.h"
#include <shobjidl.h>

namespace tarvex {

unsigned Win32Taskbar::ButtonCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

Win32Taskbar::Win32Taskbar(void* hwnd) : hwnd_(hwnd) {
  // S_FALSE: COM was started on this thread already; it is ended as often
  // as it was started. A thread in another apartment gets no interface.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  // The program runs with administrator rights, and Windows passes the
  // shell's message to it only through the window's message filter.
  if (const UINT message = ButtonCreatedMessage(); message && hwnd_)
    ChangeWindowMessageFilterEx(static_cast<HWND>(hwnd_), message, MSGFLT_ALLOW, nullptr);
}

Win32Taskbar::~Win32Taskbar() {
  Release();
  if (comStarted_) CoUninitialize();
}

void Win32Taskbar::Release() {
  if (list_) list_->Release();
  list_ = nullptr;
}

void Win32Taskbar::OnButtonCreated() {
  Release();
  if (!comStarted_ || !hwnd_) return;
  ITaskbarList3* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(&list))) ||
      !list)
    return;
  if (FAILED(list->HrInit())) {
    list->Release();
    return;
  }
  list_ = list;
  Show();
}

void Win32Taskbar::Show() {
  if (!list_) return;
  HWND hwnd = static_cast<HWND>(hwnd_);
  // A failed call leaves the button as it was: the progress is a help to
  // the eye, never a reason to stop a run.
  switch (state_) {
    case State::None:
      list_->SetProgressState(hwnd, TBPF_NOPROGRESS);
      break;
    case State::Normal:
      list_->SetProgressState(hwnd, TBPF_NORMAL);
      // A total of 0 is an empty bar; the shell takes no total of 0.
      list_->SetProgressValue(hwnd, done_ < total_ ? done_ : total_, total_ ? total_ : 1);
      break;
    case State::Error:
      list_->SetProgressState(hwnd, TBPF_ERROR);
      list_->SetProgressValue(hwnd, 1, 1);
      break;
  }
}

void Win32Taskbar::SetProgress(std::uint64_t done, std::uint64_t total) {
  state_ = State::Normal;
  done_ = done;
  total_ = total;
  Show();
}

void Win32Taskbar::ShowError() {
  state_ = State::Error;
  Show();
}

void Win32Taskbar::Clear() {
  state_ = State::None;
  Show();
}

}  // namespace tarvex
