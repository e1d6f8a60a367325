// Test helper for the smoke test: prints, as UTF-8 lines, every visible
// top-level window whose caption is "Tarvex" or begins with "Tarvex |"
// (the main window, its message boxes and the about box), and the open
// dialog "Open File" of the slots, with its size,
// whether it is enabled, and each child control: class, place in the
// window's client area, text and list items, and the control with the
// keyboard focus. It exits with 1 when there is no such window.
//
// The first lines give the screen size the system reports and the font it
// uses for Arial. An open pop-up menu comes last, as "menu at X Y size W H"
// on the screen, with its items ("  item \"TEXT\" enabled" or "greyed") as
// far as its owner lets another program read them.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length = -1) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

// WM_GETTEXT reaches into the other process (GetWindowText would only read
// the caption the system keeps, which edit fields do not use).
std::string TextOf(HWND h) {
  wchar_t buffer[2048] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &copied);
  return Utf8(buffer);
}

bool Ours(HWND h) {
  if (!IsWindowVisible(h)) return false;
  std::string caption = TextOf(h);
  return caption == "Tarvex" || caption.rfind("Tarvex |", 0) == 0 || caption == "Open File";
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parentArg) {
  HWND parent = reinterpret_cast<HWND>(parentArg);
  if (GetParent(child) != parent) return TRUE;
  wchar_t cls[128] = {};
  GetClassNameW(child, cls, 128);
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  std::string c = Utf8(cls);
  std::printf("  control %s %ld %ld %ld %ld %s \"%s\"\n", c.c_str(), r.left, r.top, r.right - r.left,
              r.bottom - r.top, IsWindowVisible(child) ? "visible" : "hidden", TextOf(child).c_str());
  UINT countMsg = 0, textMsg = 0, lengthMsg = 0, selMsg = 0;
  if (c == "ListBox") {
    countMsg = LB_GETCOUNT, textMsg = LB_GETTEXT, lengthMsg = LB_GETTEXTLEN, selMsg = LB_GETCURSEL;
  } else if (c == "ComboBox") {
    countMsg = CB_GETCOUNT, textMsg = CB_GETLBTEXT, lengthMsg = CB_GETLBTEXTLEN, selMsg = CB_GETCURSEL;
  }
  if (countMsg) {
    LRESULT n = SendMessageW(child, countMsg, 0, 0);
    std::printf("    items %ld selected %ld\n", static_cast<long>(n), static_cast<long>(SendMessageW(child, selMsg, 0, 0)));
    for (LRESULT i = 0; i < n; ++i) {
      LRESULT len = SendMessageW(child, lengthMsg, static_cast<WPARAM>(i), 0);
      std::wstring item(static_cast<std::size_t>(len > 0 ? len : 0) + 1, L'\0');
      SendMessageW(child, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
      std::printf("    item \"%s\"\n", Utf8(item.c_str()).c_str());
    }
  }
  return TRUE;
}

BOOL CALLBACK PrintWindow(HWND h, LPARAM found) {
  if (!Ours(h)) return TRUE;
  ++*reinterpret_cast<int*>(found);
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  std::printf("window \"%s\" at %ld %ld size %ld %ld client %ld %ld %s\n", TextOf(h).c_str(), w.left, w.top,
              w.right - w.left, w.bottom - w.top, c.right, c.bottom, IsWindowEnabled(h) ? "enabled" : "disabled");
  EnumChildWindows(h, PrintChild, reinterpret_cast<LPARAM>(h));
  // The control with the keyboard focus, by its class and place.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gui) && gui.hwndFocus && IsChild(h, gui.hwndFocus)) {
    wchar_t cls[128] = {};
    GetClassNameW(gui.hwndFocus, cls, 128);
    RECT r;
    GetWindowRect(gui.hwndFocus, &r);
    MapWindowPoints(HWND_DESKTOP, h, reinterpret_cast<POINT*>(&r), 2);
    std::printf("  focus %s %ld %ld\n", Utf8(cls).c_str(), r.left, r.top);
  }
  return TRUE;
}

// The face the system really uses when a program asks for `face`.
std::string FaceFor(const char* face) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t used[64] = {};
  GetTextFaceW(dc, 64, used);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return Utf8(used);
}

// A visible pop-up menu window (class "#32768") and its items.
BOOL CALLBACK PrintMenu(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) != L"#32768" || !IsWindowVisible(h)) return TRUE;
  RECT r;
  GetWindowRect(h, &r);
  std::printf("menu at %ld %ld size %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  DWORD_PTR menu = 0;
  constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
  SendMessageTimeoutW(h, kGetMenu, 0, 0, SMTO_ABORTIFHUNG, 2000, &menu);
  HMENU m = reinterpret_cast<HMENU>(menu);
  const int n = m ? GetMenuItemCount(m) : -1;
  for (int i = 0; i < n; ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(m, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    const UINT state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
    std::printf("  item \"%s\" %s\n", Utf8(text).c_str(), (state & (MF_GRAYED | MF_DISABLED)) ? "greyed" : "enabled");
  }
  return TRUE;
}

}  // namespace

int main() {
  int found = 0;
  std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::printf("font Arial %s\n", FaceFor("Arial").c_str());
  EnumWindows(PrintWindow, reinterpret_cast<LPARAM>(&found));
  EnumWindows(PrintMenu, 0);
  return found ? 0 : 1;
}
