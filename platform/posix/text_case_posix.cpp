#include "platform/text_case.h"

namespace tarvex {

// No system rules here: the tables' stand for them.
const TextCase& SystemTextCase() { return TableTextCase(); }

}  // namespace tarvex
