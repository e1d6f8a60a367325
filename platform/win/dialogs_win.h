// Message boxes with the caption "Tarvex", the open-file and save-file
// dialogs and the folder dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace tarvex {

inline constexpr const char* kAppCaption = "Tarvex";

class Win32Dialogs final : public Dialogs {
 public:
  // `owner` gives the window the message boxes belong to (may return null).
  explicit Win32Dialogs(std::function<void*()> owner) : owner_(std::move(owner)) {}
  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
  std::vector<std::string> OpenFiles(const std::string& title, const std::vector<FileFilter>& filters) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                      const std::string& proposedName) override;
  std::optional<std::string> PickFolder(const std::string& title) override;

 private:
  std::function<void*()> owner_;
};

// The filter text GetOpenFileNameW takes (before its conversion to UTF-16): name, pattern, each ended by a
// zero, and an empty entry to close the list.
std::string OpenFileFilter(const std::vector<FileFilter>& filters);

// The characters the open dialog's answer may take.
inline constexpr unsigned kPickedFilesBuffer = 65535;

// The paths in the open dialog's answer with several files allowed: one
// full path alone, or the folder followed by the names of the files picked
// in it, each ended by a zero, the list by another.
std::vector<std::string> PickedFiles(const std::string& answer);

}  // namespace tarvex
