// Opening programs, documents, folders and web addresses with the shell
// (ShellExecute on Windows), never waited for.
#pragma once

#include <string>

#include "platform/processes.h"

namespace tarvex {

class Shell {
 public:
  virtual ~Shell() = default;
  // `target` is a program, a document or a web address; `argumentText` is
  // passed as the system's argument text, exactly as given (it may be
  // empty). The launch returns at once and its outcome is not examined.
  virtual void Open(const std::string& target, const std::string& argumentText,
                    const std::string& folder, ShowMode show) = 0;
};

}  // namespace tarvex
