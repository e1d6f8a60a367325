#include "players/player_list.h"

#include <algorithm>
#include <cstdint>

#include "base/text_match.h"

namespace tarvex {

std::vector<std::string> SplitPlayerLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    if (end > pos) lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

PlayerFields SplitPlayerLine(std::string_view line) {
  PlayerFields f;
  std::string* slots[] = {&f.name, &f.bootId, &f.playerId};
  std::size_t pos = 0;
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

namespace {

// The plain letters a Windows-1252 letter sorts as ("" for no letter).
const char* BaseLetters(unsigned char u) {
  if (u >= 'a' && u <= 'z') return nullptr;  // handled by the caller
  switch (u) {
    case 0x8A: case 0x9A: return "s";
    case 0x8E: case 0x9E: return "z";
    case 0x8C: case 0x9C: return "oe";
    case 0x9F: case 0xFF: case 0xDD: case 0xFD: return "y";
    case 0xC6: case 0xE6: return "ae";
    case 0xC7: case 0xE7: return "c";
    case 0xD0: case 0xF0: return "d";
    case 0xD1: case 0xF1: return "n";
    case 0xD8: case 0xF8: return "o";
    case 0xDE: case 0xFE: return "th";
    case 0xDF: return "ss";
    default: break;
  }
  if ((u >= 0xC0 && u <= 0xC5) || (u >= 0xE0 && u <= 0xE5)) return "a";
  if ((u >= 0xC8 && u <= 0xCB) || (u >= 0xE8 && u <= 0xEB)) return "e";
  if ((u >= 0xCC && u <= 0xCF) || (u >= 0xEC && u <= 0xEF)) return "i";
  if ((u >= 0xD2 && u <= 0xD6) || (u >= 0xF2 && u <= 0xF6)) return "o";
  if ((u >= 0xD9 && u <= 0xDC) || (u >= 0xF9 && u <= 0xFC)) return "u";
  return "";
}

// The primary sort weights of a name: symbols rank below digits, digits
// below letters; hyphens and apostrophes have no weight.
std::vector<std::uint16_t> SortWeights(std::string_view name) {
  std::vector<std::uint16_t> w;
  w.reserve(name.size());
  for (char c : name) {
    auto u = static_cast<unsigned char>(AnsiLower(c));
    if (u == '-' || u == '\'') continue;
    if (u >= '0' && u <= '9') {
      w.push_back(static_cast<std::uint16_t>(0x200 + u));
    } else if (u >= 'a' && u <= 'z') {
      w.push_back(static_cast<std::uint16_t>(0x300 + u));
    } else if (const char* base = BaseLetters(u); base && *base) {
      for (; *base; ++base) w.push_back(static_cast<std::uint16_t>(0x300 + static_cast<unsigned char>(*base)));
    } else {
      w.push_back(u);
    }
  }
  return w;
}

}  // namespace

bool PlayerNameLess(std::string_view a, std::string_view b) {
  auto wa = SortWeights(a), wb = SortWeights(b);
  if (wa != wb) return wa < wb;
  return AnsiLessNoCase(a, b);  // accents and punctuation decide between equals
}

}  // namespace tarvex
