#include "tools/parent_console.h"

namespace tarvex {

// Programs here always have their streams.
void UseParentConsole() {}

}  // namespace tarvex
