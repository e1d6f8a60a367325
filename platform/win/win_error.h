// Error values from the calling thread's last Win32 error.
#pragma once

#include "platform/win/windows_lean.h"

#include <string>

#include "base/result.h"

namespace tarvex {

// The system's text for `code` in UTF-8, without the trailing full stop and
// line break.
std::string Win32ErrorText(DWORD code);

// True for the codes that say a file or its folder is not there.
bool IsMissingFileCode(DWORD code);

// "<what> <path>: <system text>" for the last error of this thread, of the
// kind the caller names (ReadFailed or WriteFailed); NotFound instead when
// the system says the file or its folder is not there.
Error LastWin32Error(ErrorKind kind, const std::string& what, const std::string& path);

}  // namespace tarvex
