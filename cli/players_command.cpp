/*
 * Turns the arguments of the players command into one call of WritePlayerList and reports how it
 * went. The option names, the help text and the parser all draw on the same table of column
 * options, so they cannot drift apart. The parser first sorts arguments into options and files,
 * then settles the code page, and only then asks for the list to be written. A wrong command line
 * returns 2 without a message here; an unsupported code page or a failed write returns 1 with the
 * reason on the error stream.
 */
#include "cli/players_command.h"

#include <iostream>
#include <optional>

#include "platform/code_page.h"
#include "platform/system_files.h"
#include "players/code_pages.h"
#include "players/player_table_import.h"

namespace tarvex {

namespace {

struct ColumnOption {
  const char* option;
  // A pointer to member, so one loop can read or set whichever column an option stands for,
  // without a branch per option.
  std::string PlayerTableColumns::*column;
  const char* table;
};

// A row added here shows up in the option list, the help and the parser at once.
constexpr ColumnOption kColumnOptions[] = {
    {"--player-id-column", &PlayerTableColumns::playerId, "players"},
    {"--first-name-column", &PlayerTableColumns::firstNameId, "players"},
    {"--last-name-column", &PlayerTableColumns::lastNameId, "players"},
    {"--common-name-column", &PlayerTableColumns::commonNameId, "players"},
    {"--boot-column", &PlayerTableColumns::boot, "players"},
    {"--name-id-column", &PlayerTableColumns::nameId, "names"},
    {"--name-column", &PlayerTableColumns::name, "names"},
};

// A whole number of at most five digits, or nothing.
std::optional<unsigned> CodePageNumber(const std::string& text) {
  // Five digits keep the value at 99999 or below, so std::stoul cannot overflow. The digit test
  // also refuses signs and spaces, which std::stoul would accept: "+1252" and " 1252" give
  // nothing, while "01252" gives 1252.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<unsigned>(std::stoul(text));
}

}  // namespace

std::vector<std::string> PlayersCommandOptions() {
  // --codepage takes a number rather than a column name, so it stands outside the table and is
  // added by hand here and in the help.
  std::vector<std::string> options{"--codepage"};
  for (const auto& o : kColumnOptions) options.push_back(o.option);
  return options;
}

std::string PlayersCommandDetails() {
  // A default-constructed set holds the default column names, so the help shows the same ones the
  // command falls back on.
  const PlayerTableColumns defaults;
  std::string usage =
      "  the player list ID_TXT from the tables exported as tab-separated text\n"
      "  (UTF-16, UTF-8 or 8-bit), written as UTF-8 with the byte-order mark, which\n"
      "  Tarvex reads on any system:\n"
      "    --codepage N                ID_TXT in code page N instead, without the mark\n"
      "                                (874, 1250 to 1258 or 65001), and 8-bit exports\n"
      "                                read in it; by default 8-bit exports are read in\n"
      "                                the system's ANSI code page on Windows, 1252\n"
      "                                elsewhere\n"
      "  column options for exports that name them otherwise:\n";
  for (const auto& o : kColumnOptions) {
    std::string line = "    " + std::string(o.option) + " NAME";
    // Pads each line so the table names line up. resize would also cut a longer line: the longest
    // now, --common-name-column, takes 29 of the 33 characters, and an option of more than 24
    // characters would lose its end.
    line.resize(33, ' ');
    usage += line + o.table + " table, default " + defaults.*o.column + "\n";
  }
  return usage;
}

int RunPlayersCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "players") return -1;
  PlayerTableColumns columns;
  std::optional<unsigned> codePage;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Arguments that do not start with two dashes are taken as files, in the order given and
    // anywhere among the options, so "-x" counts as a file too.
    if (arg.rfind("--", 0) != 0) {
      files.push_back(arg);
      continue;
    }
    const auto equals = arg.find('=');
    // Without an equals sign `equals` is npos and substr takes the whole argument. In
    // "--name-column=Surname" it is 13, which leaves "--name-column".
    const std::string option = arg.substr(0, equals);
    if (option == "--codepage") {
      std::string value;
      if (equals != std::string::npos)
        value = arg.substr(equals + 1);
      else if (i + 1 < args.size())
        value = args[++i];
      // When --codepage is the last argument `value` is still empty, which CodePageNumber refuses,
      // so the missing number ends in 2 as well.
      codePage = CodePageNumber(value);
      if (!codePage) return 2;
      continue;
    }
    const ColumnOption* known = nullptr;
    for (const auto& o : kColumnOptions)
      if (option == o.option) known = &o;
    if (!known) return 2;
    if (equals != std::string::npos) {
      columns.*known->column = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, even when it starts with
      // two dashes; the increment keeps the loop from reading it again.
      columns.*known->column = args[++i];
    } else {
      return 2;
    }
    // Catches both "--name-column=" and an empty argument after the option. When an option is
    // repeated, the last value stands.
    if ((columns.*known->column).empty()) return 2;
  }
  if (files.size() != 3) return 2;

  // The page is needed even for UTF-8 output, since it is handed on for reading 8-bit exports.
  // That is why the system's own page must pass the check below too.
  const unsigned page = codePage.value_or(SystemAnsiCodePage());
  if (!IsSupportedCodePage(page)) {
    std::cerr << "tarvex-cli: " << (codePage ? "the" : "the system's") << " code page " << page
              << " is not one the player list can be written in (" << SupportedCodePagesText()
              << "); choose one with --codepage; " << files[2] << " was not written\n";
    return 1;
  }
  // Without --codepage the list is UTF-8 after the byte-order mark, which
  // the player panel reads whatever the system's code page; 8-bit exports
  // are still read in the system's.
  const PlayerListText form = codePage ? PlayerListText::InCodePage : PlayerListText::Utf8WithMark;
  auto list = WritePlayerList(SystemFiles(), files[0], files[1], files[2], columns, page, form);
  if (!list) {
    std::cerr << "tarvex-cli: " << list.error().message << "; " << files[2] << " was not written\n";
    return 1;
  }
  // Warnings go to the error stream and leave the exit code at 0, so standard output carries just
  // the closing line.
  for (const auto& warning : list->warnings) std::cerr << "tarvex-cli: warning: " << warning << "\n";
  std::cout << list->players << " players written to " << files[2]
            << (codePage ? " in code page " + std::to_string(page) : std::string(" in UTF-8 with the byte-order mark"))
            << "\n";
  return 0;
}

}  // namespace tarvex
