/*
 * Turns the raw text of the player list into lines, fields and display strings, and compares names
 * by the rules of a code page. PlayerListPastLimits and SplitPlayerLines walk the text in the same
 * way but do not call each other, so a caller has to check the limits before it splits. Lines then
 * go one at a time through SplitPlayerLine, whose fields feed the two formatting functions.
 * PlayerText decodes bytes to characters first, and both lowering and ordering work on that
 * decoded form.
 */
#include "players/player_list.h"

#include <algorithm>
#include <cstdint>

#include "players/text_encoding.h"

namespace tarvex {

std::vector<std::string> SplitPlayerLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // A text ending in CR LF gets one last pass with pos equal to the size, which finds an empty
  // line and adds nothing. Without a final CR LF, end + 2 passes the size and stops the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::optional<PlayerListTooLarge> PlayerListPastLimits(std::string_view text) {
  using What = PlayerListTooLarge::What;
  if (text.size() > kMaxPlayerListBytes) return PlayerListTooLarge{What::File, text.size(), 0};
  std::size_t lines = 0, number = 0, pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    // Empty lines count here but not in `lines`, so the number reported matches the line's place
    // in the file.
    ++number;
    if (end - pos > kMaxPlayerLineBytes) return PlayerListTooLarge{What::Line, end - pos, number};
    if (end > pos && ++lines > kMaxPlayerLines) return PlayerListTooLarge{What::Lines, lines, 0};
    pos = end + 2;
  }
  return std::nullopt;
}

std::string PlayerListTooLargeText(const PlayerListTooLarge& why) {
  using What = PlayerListTooLarge::What;
  const std::string end = " Nothing was loaded.";
  switch (why.what) {
    case What::File:
      return "id.txt is " + std::to_string(why.value) + " bytes long; Tarvex loads a list of at most " +
             std::to_string(kMaxPlayerListBytes) + " bytes." + end;
    case What::Lines:
      return "id.txt holds more than " + std::to_string(kMaxPlayerLines) + " players; Tarvex loads at most " +
             std::to_string(kMaxPlayerLines) + "." + end;
    case What::Line:
      return "Line " + std::to_string(why.line) + " of id.txt is " + std::to_string(why.value) +
             " bytes long; Tarvex loads lines of at most " + std::to_string(kMaxPlayerLineBytes) + " bytes." + end;
  }
  return end;
}

PlayerFields SplitPlayerLine(std::string_view line) {
  PlayerFields f;
  std::string* slots[] = {&f.name, &f.bootId, &f.playerId};
  std::size_t pos = 0;
  // "Kaka,12" stores "Kaka", moves pos to 5, stores "12" and breaks with a count of 2. After a
  // third field the loop ends, leaving the rest of the line unread.
  while (f.fieldCount < 3) {
    std::size_t comma = line.find(',', pos);
    std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    *slots[f.fieldCount++] = std::string(line.substr(pos, end - pos));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return f;
}

std::string PlayerResultEntry(const PlayerFields& fields) {
  return fields.name + " | " + PlayerIdLine(fields);
}

std::string PlayerIdLine(const PlayerFields& fields) {
  return "Boot ID: " + fields.bootId + " | Player ID: " + fields.playerId;
}

bool HasLoneLineFeed(std::string_view text) {
  // A line feed at position 0 has no byte before it, so that test must come first.
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    if (at == 0 || text[at - 1] != '\r') return true;
  return false;
}

PlayerText::PlayerText() : PlayerText(kWesternCodePage, TableTextCase()) {}

// Only the address of textCase is kept: it must outlive this object and its copies.
PlayerText::PlayerText(unsigned codePage, const TextCase& textCase) : codePage_(codePage), textCase_(&textCase) {}

std::u32string PlayerText::Decode(std::string_view bytes) const {
  const ByteSpan span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (codePage_ == kUtf8CodePage) return DecodeUtf8(span);
  if (IsSupportedCodePage(codePage_)) return DecodeCodePage(codePage_, span);
  // Private-use characters, one for each byte: equal bytes stay equal.
  std::u32string out;
  out.reserve(bytes.size());
  // Byte 0xE9 becomes U+F7E9.
  for (std::uint8_t b : span) out += b < 0x80 ? char32_t{b} : char32_t{0xF700} + b;
  return out;
}

std::u32string PlayerText::Lowered(std::string_view bytes) const { return textCase_->Lower(Decode(bytes)); }

bool PlayerText::NameLess(std::string_view a, std::string_view b) const {
  return textCase_->CompareNoCase(Decode(a), Decode(b)) < 0;
}

bool PlayerNameLess(std::string_view a, std::string_view b) {
  static const PlayerText western;
  return western.NameLess(a, b);
}

}  // namespace tarvex
