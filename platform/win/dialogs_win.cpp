#include "platform/win/dialogs_win.h"

// clang-format off
#include "platform/win/windows_lean.h"
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

#include <algorithm>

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

std::string OpenFileFilter(const std::vector<FileFilter>& filters) {
  std::string filter;
  for (const FileFilter& f : filters) {
    filter += f.name;
    filter += '\0';
    filter += f.pattern;
    filter += '\0';
  }
  filter += '\0';
  return filter;
}

std::vector<std::string> PickedFiles(const std::string& answer) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < answer.size() && answer[at] != '\0';) {
    const std::size_t end = answer.find('\0', at);
    parts.push_back(answer.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (parts.size() <= 1) return parts;
  std::vector<std::string> paths;
  const std::string& folder = parts.front();
  const bool slash = !folder.empty() && folder.back() == '\\';
  for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + (slash ? "" : "\\") + parts[i]);
  return paths;
}

std::vector<std::string> Win32Dialogs::OpenFiles(const std::string& title, const std::vector<FileFilter>& filters) {
  // Wide, so that a folder or file outside the system's code page comes
  // back whole; the filter's and the answer's NULs convert as characters.
  const std::wstring filter = WideFromUtf8(OpenFileFilter(filters));
  const std::wstring wideTitle = WideFromUtf8(title);
  // Room for a few thousand names of one folder; the dialog refuses a
  // choice that does not fit.
  std::wstring answer(kPickedFilesBuffer + 1, L'\0');
  wchar_t fileTitle[257] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = nullptr;  // no owner window
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = answer.data();
  ofn.nMaxFile = kPickedFilesBuffer;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = 256;
  ofn.lpstrTitle = wideTitle.c_str();
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
  if (!GetOpenFileNameW(&ofn)) return {};
  return PickedFiles(Utf8FromWide(answer));
}

std::optional<std::string> Win32Dialogs::SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                                  const std::string& proposedName) {
  const std::wstring filter = WideFromUtf8(OpenFileFilter(filters));
  const std::wstring wideTitle = WideFromUtf8(title);
  std::wstring answer(MAX_PATH * 4, L'\0');
  const std::wstring proposed = WideFromUtf8(proposedName).substr(0, answer.size() - 1);
  std::copy(proposed.begin(), proposed.end(), answer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = answer.data();
  ofn.nMaxFile = static_cast<DWORD>(answer.size() - 1);
  ofn.lpstrTitle = wideTitle.c_str();
  ofn.lpstrDefExt = L"png";
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;
  return Utf8FromWide(answer.c_str());
}

namespace {

// The folder dialog of Vista and later: the Explorer view, a typed path,
// "New folder". None when the system has none (the caller falls back).
std::optional<std::optional<std::string>> PickFolderInItemDialog(HWND owner, const std::wstring& title) {
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog))))
    return std::nullopt;
  std::optional<std::string> chosen;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(title.c_str());
  if (SUCCEEDED(dialog->Show(owner))) {
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        chosen = Utf8FromWide(path);
        CoTaskMemFree(path);
      }
      item->Release();
    }
  }
  dialog->Release();
  return chosen;
}

}  // namespace

std::optional<std::string> Win32Dialogs::PickFolder(const std::string& title) {
  // Both dialogs want COM on this thread; it is left as it was found.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wideTitle = WideFromUtf8(title);
  HWND owner = owner_ ? static_cast<HWND>(owner_()) : nullptr;
  std::optional<std::string> chosen;
  if (auto picked = PickFolderInItemDialog(owner, wideTitle)) {
    chosen = *picked;
  } else {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = wideTitle.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
      wchar_t path[MAX_PATH] = {};
      if (SHGetPathFromIDListW(list, path)) chosen = Utf8FromWide(path);
      CoTaskMemFree(list);
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

}  // namespace tarvex
