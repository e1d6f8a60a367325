/*
 * Answers with one fixed number and asks the system nothing.
 */
#include "platform/code_page.h"

namespace tarvex {

unsigned SystemAnsiCodePage() { return 1252; }

}  // namespace tarvex
