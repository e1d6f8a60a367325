// Building the player list id.txt from two tables a database editor
// exported as tab-separated text: the players table (player id, the name ids
// of first, last and common name, and the boot number) and the names table
// (name id and name).
//
// Each export's first line names the columns; lines end in CR LF or LF;
// encodings as in text_encoding.h. Every player becomes one line
// "name,boot,player id" of id.txt, in the order of the players table, with
// CR LF line ends: as UTF-8 that begins with the byte-order mark (which the
// player panel reads as UTF-8 whatever the system's code page), or in one
// code page (code_pages.h) that the program reads a list without the mark in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/files.h"

namespace tarvex {

// The column names the exports use; other exports rename them.
struct PlayerTableColumns {
  // Players table.
  std::string playerId = "playerid";
  std::string firstNameId = "firstnameid";
  std::string lastNameId = "lastnameid";
  std::string commonNameId = "commonnameid";  // 0: the player has none
  std::string boot = "shoetypecode";
  // Names table.
  std::string nameId = "nameid";
  std::string name = "name";
};

// One exported table, cut down to the columns asked for.
struct ExportedTable {
  struct Row {
    int line = 0;                     // in the file, the column names being line 1
    std::vector<std::u32string> cells;  // in the order the columns were asked for
  };
  std::vector<Row> rows;
};

// Reads the export at `path` (8-bit text in `codePage`) and keeps the
// `columns` of every non-empty line after the first. Column names match with
// letter case ignored. Fails, with the file, the line and the column in the
// message, when the file cannot be read or decoded, a column is missing, or a
// line has more or fewer fields than the first line names.
Result<ExportedTable> ReadExportedTable(FileSystem& fs, const std::string& path,
                                        const std::vector<std::string>& columns, unsigned codePage);

struct PlayerList {
  std::string text;                   // the contents of id.txt
  int players = 0;
  // One per name id the names table lacks, and one per name the code page
  // cannot write exactly.
  std::vector<std::string> warnings;
};

// How id.txt is written.
enum class PlayerListText {
  InCodePage,    // in the code page given, without a mark
  Utf8WithMark,  // UTF-8 after the byte-order mark; the code page reads 8-bit exports only
};

// The player list from both exports. A player's name is its common name when
// the common name id is not 0 and the names table holds it, otherwise first
// name and last name with a blank between them (just the one that is found,
// when the other is not). Commas are dropped, since they separate the fields.
// 8-bit exports are read in `codePage` (IsSupportedCodePage). The list is
// written as `form` says; in a code page, letters it lacks are written as
// EncodeCodePage says, with a warning naming the player. Fails for a code page it does not know, and
// when a number column holds no whole number; a name id that the names table
// lacks leaves that part of the name empty and adds a warning naming the
// player.
Result<PlayerList> BuildPlayerList(FileSystem& fs, const std::string& playersPath,
                                   const std::string& namesPath, const PlayerTableColumns& columns,
                                   unsigned codePage, PlayerListText form = PlayerListText::InCodePage);

// BuildPlayerList, then writes the list whole to `outPath` through a temporary
// file beside it (`outPath` + ".new") and a rename. On any failure nothing is
// written and no temporary file is left.
Result<PlayerList> WritePlayerList(FileSystem& fs, const std::string& playersPath,
                                   const std::string& namesPath, const std::string& outPath,
                                   const PlayerTableColumns& columns, unsigned codePage,
                                   PlayerListText form = PlayerListText::InCodePage);

}  // namespace tarvex
