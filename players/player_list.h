// The player list file id.txt: one player per CR LF line, fields separated
// by "," (name, boot ID, player ID, further fields ignored).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct PlayerFields {
  std::string name;
  std::string bootId;    // empty when the line has fewer than two fields
  std::string playerId;  // empty when the line has fewer than three fields
  int fieldCount = 0;    // fields the line has, counted up to three
};

// The non-empty lines of the file, in file order. Only the pair CR LF ends
// a line; a lone LF or CR stays part of the line.
std::vector<std::string> SplitPlayerLines(std::string_view text);

PlayerFields SplitPlayerLine(std::string_view line);

// "name | Boot ID: x | Player ID: y", the form of a search result entry.
std::string PlayerResultEntry(const PlayerFields& fields);

// "Boot ID: x | Player ID: y", the form of the ID line.
std::string PlayerIdLine(const PlayerFields& fields);

// The name selector's order, as the system sorts a list: letter case
// ignored, accented letters beside their plain ones ("\xD6zil" among the
// O's), hyphens and apostrophes passed over, symbols before digits before
// letters. Names equal in that order keep the order of their lines.
bool PlayerNameLess(std::string_view a, std::string_view b);

}  // namespace tarvex
