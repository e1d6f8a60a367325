/*
 * Opens a target either through the desktop's shell or with ShellExecuteW from this process. When
 * throughDesktop_ is set, Open first walks a chain of COM interfaces to the desktop's automation
 * object and asks that to do the opening. If the chain fails, an elevated process shows a message
 * and opens nothing, while one without those rights makes the call itself. lastRoute_ keeps which
 * of the three ways was taken.
 */
#include "platform/win/shell_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <exdisp.h>
#include <ole2.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shlguid.h>
#include <shobjidl.h>
// clang-format on

#include <string>

#include "platform/win/wide_text.h"

namespace tarvex {

namespace {

// Releases a COM interface when it goes.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // Gives out the raw slot without releasing what it holds, so it is for a Com that is still
  // empty; filling one twice would leak the first interface.
  T** put() { return &p_; }
  void** put_void() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// A VARIANT that clears itself.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  // Two copies would each clear the same BSTR.
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

// A BSTR variant of `text` (empty text: an empty variant, "not given").
void SetText(Variant& variant, const std::string& text) {
  if (text.empty()) return;
  const std::wstring wide = WideFromUtf8(text);
  variant.v.vt = VT_BSTR;
  // The variant owns this string from here on: VariantClear frees it because vt says VT_BSTR.
  variant.v.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// The desktop shell's dispatch, through which what it opens runs as the
// desktop's user; false when there is none to be had.
bool OpenThroughDesktop(const std::string& target, const std::string& argumentText, const std::string& folder,
                        int show) {
  Com<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                              windows.put_void())))
    return false;
  Variant location, root;
  location.v.vt = VT_I4;
  location.v.lVal = CSIDL_DESKTOP;
  long desktopWindow = 0;
  Com<IDispatch> desktop;
  // Compared with S_OK rather than tested with FAILED, since S_FALSE, a success code, means that
  // no window was found.
  if (windows->FindWindowSW(&location.v, &root.v, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, desktop.put()) !=
          S_OK ||
      !desktop.get())
    return false;
  // From the desktop window the way leads over its browser, its view and the view's background
  // object to the Application object. That object lives in the shell's process, so what it starts
  // gets the shell's rights and not this process's.
  Com<IServiceProvider> services;
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.put_void()))) return false;
  Com<IShellBrowser> browser;
  if (FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void()))) return false;
  Com<IShellView> view;
  if (FAILED(browser->QueryActiveShellView(view.put())) || !view.get()) return false;
  Com<IDispatch> background;
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())) || !background.get())
    return false;
  Com<IShellFolderViewDual> folderView;
  if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.put_void()))) return false;
  Com<IDispatch> application;
  if (FAILED(folderView->get_Application(application.put())) || !application.get()) return false;
  Com<IShellDispatch2> shell;
  if (FAILED(application->QueryInterface(IID_IShellDispatch2, shell.put_void()))) return false;

  const std::wstring wideTarget = WideFromUtf8(target);
  // A bare BSTR with no Variant around it, so it is freed by hand after the call.
  BSTR file = SysAllocStringLen(wideTarget.data(), static_cast<UINT>(wideTarget.size()));
  // verb stays empty, which asks for the default verb.
  Variant arguments, directory, verb, showCommand;
  SetText(arguments, argumentText);
  SetText(directory, folder);
  showCommand.v.vt = VT_I4;
  showCommand.v.lVal = show;
  const HRESULT result = shell->ShellExecute(file, arguments.v, directory.v, verb.v, showCommand.v);
  SysFreeString(file);
  return SUCCEEDED(result);
}

// Whether this process runs with administrator rights; one whose token
// cannot be read counts as such.
bool RunsElevated() {
  HANDLE token = nullptr;
  // Answering true when in doubt makes Open refuse rather than start something with rights it
  // could not check.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return true;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  return !read || elevation.TokenIsElevated != 0;
}

}  // namespace

void Win32Shell::Open(const std::string& target, const std::string& argumentText, const std::string& folder,
                      ShowMode show) {
  const int showCommand = show == ShowMode::Hidden ? SW_HIDE : SW_SHOWNORMAL;
  if (throughDesktop_) {
    // The thread's COM apartment: the window's thread is single-threaded.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The interfaces are locals of this call, so they are released before CoUninitialize below.
    const bool opened = OpenThroughDesktop(target, argumentText, folder, showCommand);
    // S_FALSE (COM already set up on this thread) also counts as success and needs its matching
    // call; a failed CoInitializeEx must not be balanced.
    if (SUCCEEDED(com)) CoUninitialize();
    if (opened) {
      lastRoute_ = Route::DesktopShell;
      return;
    }
  }
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  // Started from here it would run with Tarvex's administrator rights:
  // said, never done.
  if (throughDesktop_ && RunsElevated()) {
    lastRoute_ = Route::Refused;
    const std::wstring text =
        WideFromUtf8(target + " was not opened: the desktop's shell, which opens it with your own rights, did not "
                              "answer, and Tarvex does not open it with the administrator rights it runs with. Open "
                              "it yourself from the desktop.");
    // Blocks until the user closes it; lastRoute_ already says Refused by then.
    MessageBoxW(owner, text.c_str(), L"Tarvex", MB_OK | MB_ICONWARNING);
    return;
  }
  // Reached with throughDesktop_ off, whatever the rights, or after the desktop failed in a
  // process that is not elevated. It names the route, not its success.
  lastRoute_ = Route::OwnShellExecute;
  // Default verb; the result is not examined.
  const std::wstring wideTarget = WideFromUtf8(target), arguments = WideFromUtf8(argumentText),
                     wideFolder = WideFromUtf8(folder);
  ShellExecuteW(owner, nullptr, wideTarget.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                wideFolder.empty() ? nullptr : wideFolder.c_str(), showCommand);
}

}  // namespace tarvex
