// Message boxes with the caption "Tarvex" and the open-file dialog.
#pragma once

#include <functional>

#include "platform/dialogs.h"

namespace tarvex {

inline constexpr const char* kAppCaption = "Tarvex";

class Win32Dialogs final : public Dialogs {
 public:
  // `owner` gives the window the message boxes belong to (may return null).
  explicit Win32Dialogs(std::function<void*()> owner) : owner_(std::move(owner)) {}
  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::string& filterName,
                                      const std::string& filterPattern) override;

 private:
  std::function<void*()> owner_;
};

// The filter text GetOpenFileNameW takes (before its conversion to UTF-16): name, pattern, each ended by a
// zero, and an empty entry to close the list.
std::string OpenFileFilter(const std::string& filterName, const std::string& filterPattern);

}  // namespace tarvex
