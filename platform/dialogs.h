// Message boxes (caption "Tarvex") and the open-file dialog.
#pragma once

#include <optional>
#include <string>

namespace tarvex {

enum class MessageIcon { Error, Question, Warning, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal message box with the application's caption.
  virtual MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) = 0;
  // The open-file dialog with one filter ("PNG or BMP file (*.png;*.bmp)" shown,
  // "*.png;*.bmp" matched) and a title. The picked file's full path, or
  // nothing when the user cancels.
  virtual std::optional<std::string> OpenFile(const std::string& title, const std::string& filterName,
                                              const std::string& filterPattern) = 0;
};

}  // namespace tarvex
