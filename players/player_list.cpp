#include "players/player_list.h"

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

}  // namespace tarvex
