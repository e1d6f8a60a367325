/*
 * Builds pieces of message-box text by plain string assembly, with no shared state: a capped list
 * of names, a text closed by one full stop, and advice chosen by error kind.
 */
#include "base/message_text.h"

namespace tarvex {

std::string ListForMessage(const std::vector<std::string>& names, const std::string& separator) {
  // `shown` is never above names.size(), so the unsigned subtraction below cannot wrap.
  const std::size_t shown = names.size() > kMaxNamesInMessage ? kMaxNamesInMessage : names.size();
  const std::size_t more = names.size() - shown;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += separator;
    text += names[i];
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

std::string WithFullStop(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  // "Denied. ." loses stop, blank and stop, then gets one stop back; an empty text comes out as
  // ".".
  return text + ".";
}

std::string WriteRefusedAdvice(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InUse: return "Close the program that holds it.";
    case ErrorKind::WriteFailed:
      return "If it is read-only, clear Read-only in its Properties; if another program holds it, close that "
             "program; otherwise run Tarvex from a folder you may write to.";
    case ErrorKind::NoSpace: return "Make room on its disk.";
    default: return {};
  }
}

}  // namespace tarvex
