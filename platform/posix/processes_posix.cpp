#include "platform/system_processes.h"

namespace tarvex {

// The family tools are Windows programs: on this system no process list is
// watched for them.
Processes* SystemProcesses() { return nullptr; }

}  // namespace tarvex
