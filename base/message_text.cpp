#include "base/message_text.h"

namespace tarvex {

std::string ListForMessage(const std::vector<std::string>& names) {
  const std::size_t shown = names.size() > kMaxNamesInMessage ? kMaxNamesInMessage : names.size();
  const std::size_t more = names.size() - shown;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

}  // namespace tarvex
