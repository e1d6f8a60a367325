// Message boxes (caption "Tarvex") and the open-file dialog.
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
};

}  // namespace tarvex
