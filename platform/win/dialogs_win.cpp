#include "platform/win/dialogs_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <commdlg.h>
// clang-format on

#include "platform/win/wide_text.h"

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
  // Wide: a message may name a path outside the system's code page.
  int answer =
      MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(kAppCaption).c_str(), style | MB_SETFOREGROUND);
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
  const std::wstring filter = WideFromUtf8(OpenFileFilter(filterName, filterPattern));
  const std::wstring wideTitle = WideFromUtf8(title);
  wchar_t path[257] = {};
  wchar_t fileTitle[257] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = nullptr;  // no owner window
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path;
  ofn.nMaxFile = 256;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = 256;
  ofn.lpstrTitle = wideTitle.c_str();
  ofn.Flags = 0;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  return Utf8FromWide(path);
}

}  // namespace tarvex
