// tarvex.exe: the Win32 program. Builds the real ports, the main window and
// its controller, runs start-up and then the message loop.
// clang-format off
#include "platform/win/windows_lean.h"
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <exception>
#include <string>

#include "app/main_controller.h"
#include "app/win/main_window_win.h"
#include "app/win/window_faults_win.h"
#include "platform/code_page.h"
#include "platform/text_case.h"
#include "platform/win/dialogs_win.h"
#include "platform/win/files_win.h"
#include "platform/win/instance_win.h"
#include "platform/win/menus_win.h"
#include "platform/win/pictures_win.h"
#include "platform/win/processes_win.h"
#include "platform/win/shell_win.h"
#include "platform/win/timers_win.h"
#include "platform/win/wide_text.h"

namespace tarvex {
namespace {

// The folder of the program's own executable, without a trailing backslash,
// as UTF-8: asked for wide, so that a folder named outside the system's code
// page comes whole.
std::string ToolFolder() {
  std::wstring wide(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
  wide.resize(n < wide.size() ? n : 0);
  const std::string path = Utf8FromWide(wide);
  const auto slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Start-up and the message loop; the exit code.
int RunProgram(HINSTANCE instance) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  MainWindow::RegisterClasses(instance);

  Win32InstanceGuard instanceGuard(kInstanceMutexName);
  Win32FileSystem fs;
  Win32Clock clock;
  // The one picture decoder; its GDI+ use ends when it goes, with the
  // main window.
  GdiplusPictureDecoder decoder;
  MainWindow window(instance);
  auto owner = [&window]() -> void* { return window.hwnd(); };
  Win32Dialogs dialogs(owner);
  Win32Processes processes(owner);
  Win32Shell shell(owner);
  Win32Timers timers(window.hwnd());
  Win32PopupMenus menus(owner);

  MainController controller({fs, dialogs, processes, shell, decoder, timers, clock, instanceGuard, menus,
                             window.taskbar(), PlayerText(SystemAnsiCodePage(), SystemTextCase())},
                            window.Views(), ToolFolder());
  window.Attach(&controller);
  // The window forgets the controller before it goes, also on a fault.
  struct Detach {
    MainWindow& window;
    ~Detach() { window.Attach(nullptr); }
  } detach{window};

  controller.Load();
  RethrowWindowFault();
  if (controller.ended()) return 0;
  window.Show();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    RethrowWindowFault();
  }
  RethrowWindowFault();
  return 0;
}

// The top-level handler's report of a fault that ended the program: one
// message box, and the same text for a debugger and on the error output.
void ReportFault(const std::string& what) {
  // A quit already asked for would close the message box at once.
  MSG quit;
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  const std::string line = std::string(kAppTitle) + ": " + what + "\n";
  OutputDebugStringW(WideFromUtf8(line).c_str());
  std::fputs(line.c_str(), stderr);
  MessageBoxW(nullptr, WideFromUtf8(what).c_str(), WideFromUtf8(kAppTitle).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace
}  // namespace tarvex

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    return tarvex::RunProgram(instance);
  } catch (const std::exception& e) {
    tarvex::ReportFault(e.what());
  } catch (...) {
    tarvex::ReportFault("an error of unknown kind");
  }
  return 1;
}
