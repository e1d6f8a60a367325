// ea.exe: the archive viewer, a read-only window that lists the entries of
// the archive named on the command line with offset, stored size,
// compressed mark and uncompressed size.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "base/path_text.h"
#include "package_tools/package_tools.h"
#include "platform/arguments.h"
#include "platform/system_files.h"
#include "platform/win/wide_text.h"

namespace {

// Null until WinMain has created the list; WindowProc can be called before that, while the main
// window is being created.
HWND g_list = nullptr;

// The window speaks UTF-16: the archive's path and its names are UTF-8.
void AddColumn(HWND list, int index, const wchar_t* title, int width, bool right) {
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = width;
  // The structure also serves for reading a column back, hence the non-const pointer; inserting
  // does not write through it.
  column.pszText = const_cast<wchar_t*>(title);
  SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// Column 0 inserts the row and the other columns fill in an existing one, so column 0 must be set
// first for each row.
void SetCell(HWND list, int row, int column, const std::string& text) {
  // The item points into this string, which has to live until SendMessageW returns.
  std::wstring wide = tarvex::WideFromUtf8(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = wide.data();
  if (column == 0) SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  else SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

void ShowError(const std::string& text) {
  MessageBoxW(nullptr, tarvex::WideFromUtf8(text).c_str(), L"ea", MB_ICONERROR | MB_OK);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // The list fills the client area, whose new width and height arrive packed in lParam.
      if (g_list) MoveWindow(g_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DESTROY:
      // Ends the message loop in WinMain; without it the process would go on after its window has
      // closed.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  using namespace tarvex;
  // The list holds the arguments without the program's name, so one entry means just the archive.
  const std::vector<std::string> args = ProgramArguments(__argc, __argv);
  if (args.size() != 1) {
    ShowError("usage: ea ARCHIVE");
    return 2;
  }
  const std::string& archive = args[0];
  // The archive is read before any window exists, so a failure shows a message box alone and exits
  // with 1.
  auto rows = ListArchive(SystemFiles(), archive);
  if (!rows) {
    ShowError(rows.error().message);
    return 1;
  }

  // The list view's window class must be registered before a window of that class can be created.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour stands for a class brush when given as its index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"TarvexArchiveViewer";
  RegisterClassW(&windowClass);
  // An archive of three entries at data\zdata_04.big is captioned "ea - zdata_04.big (3 entries)".
  const std::string caption = "ea - " + BaseName(archive) + " (" + std::to_string(rows->size()) + " entries)";
  HWND window = CreateWindowW(windowClass.lpszClassName, WideFromUtf8(caption).c_str(), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 760, 480, nullptr, nullptr, instance, nullptr);
  // Created with no size: the WM_SIZE sent when the main window is first shown stretches it over
  // the client area.
  g_list = CreateWindowW(WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0,
                         0, 0, 0, window, nullptr, instance, nullptr);
  SendMessageW(g_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The column numbers here are the ones SetCell is given below, and a cell's text needs its
  // column to exist.
  AddColumn(g_list, 0, L"Name", 300, false);
  AddColumn(g_list, 1, L"Offset", 100, true);
  AddColumn(g_list, 2, L"Stored size", 100, true);
  AddColumn(g_list, 3, L"Compressed", 90, false);
  AddColumn(g_list, 4, L"Size", 100, true);
  int row = 0;
  for (const auto& r : *rows) {
    SetCell(g_list, row, 0, r.name);
    SetCell(g_list, row, 1, std::to_string(r.offset));
    SetCell(g_list, row, 2, std::to_string(r.storedSize));
    SetCell(g_list, row, 3, r.compressed ? "yes" : "no");
    SetCell(g_list, row, 4, std::to_string(r.size));
    ++row;
  }
  // Shown after the rows are in, so the list appears already filled.
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; comparing with 0 ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
