// tarvex-cli players: the player list id.txt from a database editor's
// tab-separated exports of the players table and the names table.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// What `tarvex-cli players --help` says after the command's line: its
// options, the column options with their defaults.
std::string PlayersCommandDetails();
// The options the command takes.
std::vector<std::string> PlayersCommandOptions();

// The exit code of the command (2 for a wrong command line), or -1 when
// `args` does not name it.
int RunPlayersCommand(const std::vector<std::string>& args);

}  // namespace tarvex
