#include "platform/win/menus_win.h"

#include "platform/win/windows_lean.h"
#include "platform/win/wide_text.h"

namespace tarvex {

int Win32PopupMenus::Show(const std::vector<MenuItem>& items, WindowPoint at) {
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  if (!owner || items.empty()) return -1;
  HMENU menu = CreatePopupMenu();
  if (!menu) return -1;
  // Command ids start at 1: TrackPopupMenuEx returns 0 for no pick. Wide:
  // an item's text is UTF-8 ("Save all the game's boots to a folder…").
  for (std::size_t i = 0; i < items.size(); ++i)
    AppendMenuW(menu, MF_STRING | (items[i].enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                WideFromUtf8(items[i].text).c_str());
  POINT screen{at.x, at.y};
  ClientToScreen(owner, &screen);
  // Without the owner in front, the menu would not close when the user
  // clicks elsewhere.
  SetForegroundWindow(owner);
  const UINT flags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY;
  const int picked = static_cast<int>(TrackPopupMenuEx(menu, flags, screen.x, screen.y, owner, nullptr));
  DestroyMenu(menu);
  // The owner's queue gets a message so that the menu's loop ends cleanly.
  PostMessageA(owner, WM_NULL, 0, 0);
  return picked > 0 ? picked - 1 : -1;
}

}  // namespace tarvex
