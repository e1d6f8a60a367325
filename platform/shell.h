// Opening programs, documents, folders and web addresses with the shell,
// never waited for: what the user opens from the window (web pages, the
// guide, Notepad, the file browser, the archive viewer). On Windows they run
// as the desktop's ordinary user, not with the rights Tarvex runs with
// (platform/win/shell_win.h); the import's tools, which need those rights,
// are started through the process port instead.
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
