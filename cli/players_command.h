// tarvex-cli players: the player list id.txt from a database editor's
// tab-separated exports of the players table and the names table.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// The usage lines of the command, its column options and their defaults.
std::string PlayersCommandUsage();

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` does not name it.
int RunPlayersCommand(const std::vector<std::string>& args);

}  // namespace tarvex
