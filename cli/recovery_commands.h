// tarvex-cli restore GAME_ROOT [BOOT...]: the game's own boots back into
// zdata_04.big (every one replaced or added when no boot is named), after
// repairing an import that did not finish.
// tarvex-cli keep GAME_ROOT BOOT...: keeps the game's own packages of the
// boots as an import does before its archive step, for a player who stores
// packages with the family tools by hand.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` names neither.
int RunRecoveryCommand(const std::vector<std::string>& args);

}  // namespace tarvex
