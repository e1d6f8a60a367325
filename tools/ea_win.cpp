// ea.exe: the archive viewer, a read-only window that lists the entries of
// the archive named on the command line with offset, stored size,
// compressed mark and uncompressed size.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/path_text.h"
#include "package_tools/package_tools.h"
#include "platform/system_files.h"

namespace {

HWND g_list = nullptr;

void AddColumn(HWND list, int index, const char* title, int width, bool right) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<char*>(title);
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  if (column == 0) SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  else SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (g_list) MoveWindow(g_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  using namespace tarvex;
  if (__argc != 2) {
    MessageBoxA(nullptr, "usage: ea ARCHIVE", "ea", MB_ICONERROR | MB_OK);
    return 2;
  }
  const std::string archive = __argv[1];
  auto rows = ListArchive(SystemFiles(), archive);
  if (!rows) {
    MessageBoxA(nullptr, rows.error().message.c_str(), "ea", MB_ICONERROR | MB_OK);
    return 1;
  }

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = "TarvexArchiveViewer";
  RegisterClassA(&windowClass);
  const std::string caption = "ea - " + BaseName(archive) + " (" + std::to_string(rows->size()) + " entries)";
  HWND window = CreateWindowA(windowClass.lpszClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              760, 480, nullptr, nullptr, instance, nullptr);
  g_list = CreateWindowA(WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0, 0, 0,
                         window, nullptr, instance, nullptr);
  SendMessageA(g_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  AddColumn(g_list, 0, "Name", 300, false);
  AddColumn(g_list, 1, "Offset", 100, true);
  AddColumn(g_list, 2, "Stored size", 100, true);
  AddColumn(g_list, 3, "Compressed", 90, false);
  AddColumn(g_list, 4, "Size", 100, true);
  int row = 0;
  for (const auto& r : *rows) {
    SetCell(g_list, row, 0, r.name);
    SetCell(g_list, row, 1, std::to_string(r.offset));
    SetCell(g_list, row, 2, std::to_string(r.storedSize));
    SetCell(g_list, row, 3, r.compressed ? "yes" : "no");
    SetCell(g_list, row, 4, std::to_string(r.size));
    ++row;
  }
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
