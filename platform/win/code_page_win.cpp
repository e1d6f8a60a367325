/*
 * Asks Windows for the number of its ANSI code page.
 */
#include "platform/code_page.h"

#include "platform/win/windows_lean.h"

namespace tarvex {

unsigned SystemAnsiCodePage() { return GetACP(); }

}  // namespace tarvex
