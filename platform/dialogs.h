// Message boxes (caption "Tarvex"), the open-file and save-file dialogs and
// the folder dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvex {

enum class MessageIcon { Error, Question, Warning, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// One entry of the open-file dialog's list of file types.
struct FileFilter {
  std::string name;     // "PNG or BMP file (*.png;*.bmp)"
  std::string pattern;  // "*.png;*.bmp"
  bool operator==(const FileFilter&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal message box with the application's caption.
  virtual MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) = 0;
  // The open-file dialog with a title and its filters, the first chosen
  // ("PNG or BMP file (*.png;*.bmp)" shown, "*.png;*.bmp" matched), in
  // which the user may pick several files of one folder. The picked files'
  // full paths, or none when the user cancels.
  virtual std::vector<std::string> OpenFiles(const std::string& title, const std::vector<FileFilter>& filters) = 0;
  // The save-file dialog with a title, its filters (the first chosen) and
  // the file name it proposes; it asks itself before a file is replaced.
  // The path chosen, or none when the user cancels.
  virtual std::optional<std::string> SaveFile(const std::string& title, const std::vector<FileFilter>& filters,
                                              const std::string& proposedName) = 0;
  // The folder dialog with a title, in which the user may make a new
  // folder. The folder chosen, or none when the user cancels.
  virtual std::optional<std::string> PickFolder(const std::string& title) = 0;
};

}  // namespace tarvex
