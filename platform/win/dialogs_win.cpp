#include "platform/win/dialogs_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <commdlg.h>
// clang-format on

namespace tarvex {

MessageAnswer Win32Dialogs::Message(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  UINT style = buttons == MessageButtons::YesNo ? MB_YESNO : MB_OK;
  switch (icon) {
    case MessageIcon::Error: style |= MB_ICONERROR; break;
    case MessageIcon::Question: style |= MB_ICONQUESTION; break;
    case MessageIcon::Warning: style |= MB_ICONWARNING; break;
    case MessageIcon::Information: style |= MB_ICONINFORMATION; break;
  }
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  if (owner && !IsWindowVisible(owner)) owner = nullptr;  // a hidden owner would hide the box too
  int answer = MessageBoxA(owner, text.c_str(), kAppCaption, style | MB_SETFOREGROUND);
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return answer == IDYES ? MessageAnswer::Yes : MessageAnswer::No;
}

std::string OpenFileFilter(const std::string& filterName, const std::string& filterPattern) {
  std::string filter = filterName;
  filter += '\0';
  filter += filterPattern;
  filter += '\0';
  filter += '\0';
  return filter;
}

std::optional<std::string> Win32Dialogs::OpenFile(const std::string& title, const std::string& filterName,
                                                  const std::string& filterPattern) {
  std::string filter = OpenFileFilter(filterName, filterPattern);
  char path[257] = {};
  char fileTitle[257] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = nullptr;  // no owner window
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 256;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = 256;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = 0;
  if (!GetOpenFileNameA(&ofn)) return std::nullopt;
  return std::string(path);
}

}  // namespace tarvex
