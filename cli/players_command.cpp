#include "cli/players_command.h"

#include <cstdio>

#include "platform/system_files.h"
#include "players/player_table_import.h"

namespace tarvex {

namespace {

struct ColumnOption {
  const char* option;
  std::string PlayerTableColumns::*column;
  const char* table;
};

constexpr ColumnOption kColumnOptions[] = {
    {"--player-id-column", &PlayerTableColumns::playerId, "players"},
    {"--first-name-column", &PlayerTableColumns::firstNameId, "players"},
    {"--last-name-column", &PlayerTableColumns::lastNameId, "players"},
    {"--common-name-column", &PlayerTableColumns::commonNameId, "players"},
    {"--boot-column", &PlayerTableColumns::boot, "players"},
    {"--name-id-column", &PlayerTableColumns::nameId, "names"},
    {"--name-column", &PlayerTableColumns::name, "names"},
};

}  // namespace

std::string PlayersCommandUsage() {
  const PlayerTableColumns defaults;
  std::string usage =
      "       tarvex-cli players [COLUMN OPTION...] PLAYERS_TABLE NAMES_TABLE ID_TXT\n"
      "           the player list ID_TXT from the tables exported as tab-separated text\n"
      "           (UTF-16 or 8-bit); column options for exports that name them otherwise:\n";
  for (const auto& o : kColumnOptions) {
    std::string line = "             " + std::string(o.option) + " NAME";
    line.resize(42, ' ');
    usage += line + o.table + " table, default " + defaults.*o.column + "\n";
  }
  return usage;
}

int RunPlayersCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "players") return -1;
  PlayerTableColumns columns;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      files.push_back(arg);
      continue;
    }
    const auto equals = arg.find('=');
    const std::string option = arg.substr(0, equals);
    const ColumnOption* known = nullptr;
    for (const auto& o : kColumnOptions)
      if (option == o.option) known = &o;
    if (!known) return 2;
    if (equals != std::string::npos) {
      columns.*known->column = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      columns.*known->column = args[++i];
    } else {
      return 2;
    }
    if ((columns.*known->column).empty()) return 2;
  }
  if (files.size() != 3) return 2;

  auto list = WritePlayerList(SystemFiles(), files[0], files[1], files[2], columns);
  if (!list) {
    std::fprintf(stderr, "tarvex-cli: %s; %s was not written\n", list.error().message.c_str(), files[2].c_str());
    return 1;
  }
  for (const auto& warning : list->warnings) std::fprintf(stderr, "tarvex-cli: warning: %s\n", warning.c_str());
  std::printf("%d players written to %s\n", list->players, files[2].c_str());
  return 0;
}

}  // namespace tarvex
