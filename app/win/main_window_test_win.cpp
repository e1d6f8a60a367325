// The main window with its controller on in-memory ports: what reaches the
// controller from window messages.
#include "app/win/main_window_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/testing/main_rig.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/win/windows_lean.h"
#include <shlobj.h>

namespace tarvex {
namespace {

// A drop of `paths` as the file browser hands it over, whose own point is
// `point` in the window's client area.
HDROP MakeDrop(const std::vector<std::string>& paths, POINT point) {
  std::string names;
  for (const auto& p : paths) names += p + '\0';
  names += '\0';
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->pt = point;
  files->fNC = FALSE;
  files->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// The same drop as the file browser of a system in any language hands it
// over: the names in UTF-16.
HDROP MakeWideDrop(const std::vector<std::wstring>& paths, POINT point) {
  std::wstring names;
  for (const auto& p : paths) names += p + L'\0';
  names += L'\0';
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
  auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
  files->pFiles = sizeof(DROPFILES);
  files->pt = point;
  files->fNC = FALSE;
  files->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(), bytes);
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Handles the window's messages until `done` or `ms` milliseconds passed.
template <typename Done>
bool PumpUntil(Done done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

struct WindowRig {
  MainRig rig;
  MainWindow window{GetModuleHandleA(nullptr)};
  MainController controller{MainPorts{rig.fs, rig.dialogs, rig.processes, rig.shell, rig.decoder, rig.timers,
                                      rig.clock, rig.instance, rig.menus, window.taskbar(), {}},
                            window.Views(), kRigTool, rig.quickBuild};
  WindowRig() {
    window.Attach(&controller);
    controller.Load();
  }
  ~WindowRig() { window.Attach(nullptr); }
};

// At 125 to 200 % display scaling the drop's own point can be in other units
// than the window's: the slot under the pointer takes the picture, not the
// slot at the drop's point.
TEST(MainWindowDrops, TheSlotUnderThePointerTakesTheDrop) {
  MainWindow::RegisterClasses(GetModuleHandleA(nullptr));
  WindowRig r;
  r.rig.fs.Put("D:\\pics\\a.png", TestPng(256, 256, "a"));
  HWND hwnd = r.window.hwnd();
  SetWindowPos(hwnd, nullptr, 120, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  const Rect& under = kSlotPlaces[18].picture;  // boot 175
  POINT pointer{under.x + under.width / 2, under.y + under.height / 2};
  ClientToScreen(hwnd, &pointer);
  ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
  POINT now{};
  ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(&now) && now.x == pointer.x && now.y == pointer.y; }))
      << "the pointer stays at " << now.x << "," << now.y;

  const Rect& elsewhere = kSlotPlaces[0].picture;  // boot -17
  PostMessageA(hwnd, WM_DROPFILES,
               reinterpret_cast<WPARAM>(MakeDrop({"D:\\pics\\a.png"}, {elsewhere.x + 10, elsewhere.y + 10})), 0);
  const std::string taken = GameFiles::OfToolFolder(kRigTool).TexturePath("175");
  EXPECT_TRUE(PumpUntil([&] { return r.rig.fs.Exists(taken); })) << "no drop on the slot under the pointer";
  EXPECT_FALSE(r.rig.fs.Exists(GameFiles::OfToolFolder(kRigTool).TexturePath("-17")));
}

// A picture named outside the system's code page reaches the controller
// whole, as UTF-8, and becomes the slot's texture.
TEST(MainWindowDrops, NamesOutsideTheCodePageArriveWhole) {
  MainWindow::RegisterClasses(GetModuleHandleA(nullptr));
  WindowRig r;
  r.rig.fs.Put("C:\\Users\\Łukasz\\Мои картинки\\бутсы 国际.png", TestPng(256, 256, "a"));
  HWND hwnd = r.window.hwnd();
  SetWindowPos(hwnd, nullptr, 120, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const Rect& slot = kSlotPlaces[18].picture;  // boot 175
  POINT pointer{slot.x + slot.width / 2, slot.y + slot.height / 2};
  ClientToScreen(hwnd, &pointer);
  ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
  POINT now{};
  ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(&now) && now.x == pointer.x && now.y == pointer.y; }));

  PostMessageA(hwnd, WM_DROPFILES,
               reinterpret_cast<WPARAM>(
                   MakeWideDrop({L"C:\\Users\\Łukasz\\Мои картинки\\бутсы 国际.png"}, {slot.x + 10, slot.y + 10})),
               0);
  const std::string taken = GameFiles::OfToolFolder(kRigTool).TexturePath("175");
  ASSERT_TRUE(PumpUntil([&] { return r.rig.fs.Exists(taken); })) << "the drop did not name the picture";
  EXPECT_EQ(*r.rig.fs.Get(taken), TestPng(256, 256, "a"));
  EXPECT_TRUE(r.rig.dialogs.Texts().empty());
}

// A key as the keyboard sends it to `control`: the press, the auto-repeats
// (bit 30: the key was down already) and the release (bits 30 and 31).
MSG KeyMessage(HWND control, UINT message, WPARAM key, bool wasDown) {
  LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16);
  if (wasDown) lp |= LPARAM{1} << 30;
  if (message == WM_KEYUP) lp |= LPARAM{1} << 31;
  MSG msg{};
  msg.hwnd = control;
  msg.message = message;
  msg.wParam = key;
  msg.lParam = lp;
  return msg;
}

TEST(MainWindowKeys, AHeldSpaceOnAddAddsOnceWhenLetGo) {
  MainWindow::RegisterClasses(GetModuleHandleA(nullptr));
  WindowRig r;
  HWND hwnd = r.window.hwnd();
  // ADD sits at 150, 176.
  HWND add = ChildWindowFromPointEx(hwnd, {150 + 5, 176 + 5}, CWP_SKIPINVISIBLE);
  HWND list = ChildWindowFromPointEx(hwnd, {kBootListPlace.x + 5, kBootListPlace.y + 5}, CWP_SKIPINVISIBLE);
  ASSERT_NE(add, hwnd);
  ASSERT_NE(list, hwnd);
  auto entries = [&] { return SendMessageA(list, LB_GETCOUNT, 0, 0); };
  ASSERT_EQ(entries(), 54);

  // FROM "1" and TO "101" add 101 boots.
  EXPECT_TRUE(r.window.PreTranslate(KeyMessage(add, WM_KEYDOWN, VK_SPACE, false)));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(r.window.PreTranslate(KeyMessage(add, WM_KEYDOWN, VK_SPACE, true)));
  EXPECT_EQ(entries(), 54);
  EXPECT_TRUE(r.window.PreTranslate(KeyMessage(add, WM_KEYUP, VK_SPACE, true)));
  EXPECT_EQ(entries(), 155);
  // A release without its press (it answered a message box) adds nothing.
  EXPECT_TRUE(r.window.PreTranslate(KeyMessage(add, WM_KEYUP, VK_RETURN, true)));
  EXPECT_EQ(entries(), 155);
}

}  // namespace
}  // namespace tarvex
