// The player list file id.txt: one player per CR LF line, fields separated
// by "," (name, boot ID, player ID, further fields ignored).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_case.h"
#include "players/code_pages.h"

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

// The limits of a list Tarvex loads. The largest databases of the game and
// its editors hold some 20,000 players in lines of some 30 bytes; the
// limits leave room for three times as many, for lines far longer than any
// real one, and keep the largest list that loads within about a second
// (README, "The player list's limits").
inline constexpr std::size_t kMaxPlayerLines = 60000;
inline constexpr std::size_t kMaxPlayerLineBytes = 4096;
inline constexpr std::uint64_t kMaxPlayerListBytes = 2u << 20;

// Why a list is past the limits, or nothing: its size first (told before
// the file is read), then its lines.
struct PlayerListTooLarge {
  enum class What { File, Lines, Line } what = What::File;
  std::uint64_t value = 0;  // the file's bytes, its lines, or the line's bytes
  std::size_t line = 0;     // the long line's number, from 1
};
std::optional<PlayerListTooLarge> PlayerListPastLimits(std::string_view text);
// "id.txt is 9 MB ..."; what the player reads.
std::string PlayerListTooLargeText(const PlayerListTooLarge& why);

// "name | Boot ID: x | Player ID: y", the form of a search result entry.
std::string PlayerResultEntry(const PlayerFields& fields);

// "Boot ID: x | Player ID: y", the form of the ID line.
std::string PlayerIdLine(const PlayerFields& fields);

// True when the bytes hold a line end of LF alone (not after CR): such a
// file reads as one line where its editor showed several.
bool HasLoneLineFeed(std::string_view text);

// How the list's 8-bit text is read: the code page of its bytes (the
// system's ANSI code page, or the one tarvex-cli players wrote) and the
// letter-case rules and order of names of the player's system.
class PlayerText {
 public:
  // Code page 1252 and the tables' rules.
  PlayerText();
  PlayerText(unsigned codePage, const TextCase& textCase);

  // The characters of the bytes. A code page without a table here (one of
  // two bytes a character, such as 936) keeps each byte past ASCII as a
  // character of its own, which no rule changes.
  std::u32string Decode(std::string_view bytes) const;
  // The text in lower case, for comparing with letter case ignored.
  std::u32string Lowered(std::string_view bytes) const;
  // The name selector's order, as the system sorts a list; names equal in
  // it keep the order of their lines (with a stable sort).
  bool NameLess(std::string_view a, std::string_view b) const;

  unsigned codePage() const { return codePage_; }

 private:
  unsigned codePage_;
  const TextCase* textCase_;
};

// The order of names in code page 1252 by the tables' rules: letter case
// ignored, accented letters beside their plain ones ("\xD6zil" among the
// O's), hyphens and apostrophes passed over, symbols before digits before
// letters.
bool PlayerNameLess(std::string_view a, std::string_view b);

}  // namespace tarvex
