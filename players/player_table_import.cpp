/*
 * Turns two tab-separated exports into the text of the player list and puts that text in place of
 * the old file. ReadExportedTable decodes the bytes to UTF-32 and cuts the lines down to the
 * wanted columns; BuildPlayerList reads the names table first, turns it into a map from id to
 * name, then walks the players table and writes one output line per row. Names stay UTF-32 until a
 * whole line is ready, so joining and comma removal work on characters, not bytes. Errors end the
 * work at once, while warnings gather in the result and do not stop it.
 */
#include "players/player_table_import.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/files.h"
#include "players/code_pages.h"
#include "players/text_encoding.h"

namespace tarvex {

namespace {

std::string Where(const std::string& path, int line) {
  return path + ", line " + std::to_string(line);
}

// The text of an export cell for a message, in the code page of the list:
// quoted, cut short when long.
std::string Quoted(std::u32string_view cell, unsigned codePage) {
  // Counted in characters before encoding, not in bytes: a cell of 41 characters shows 40 and then
  // the dots.
  constexpr std::size_t kShown = 40;
  std::string text = EncodeCodePage(codePage, cell.substr(0, kShown)).bytes;
  return "\"" + text + (cell.size() > kShown ? "...\"" : "\"");
}

// Folds only ASCII letters. The sizes must be compared first, because std::equal is given no end
// for `name` and would read past a shorter one.
bool SameColumnName(std::u32string_view cell, const std::string& name) {
  auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return cell.size() == name.size() &&
         std::equal(cell.begin(), cell.end(), name.begin(), [&](char32_t a, char b) {
           // Where char is signed, a byte above 0x7F would otherwise widen to a huge char32_t and
           // match nothing.
           return lower(a) == lower(static_cast<unsigned char>(b));
         });
}

// The views point into the storage behind `line`, which must outlive them. Empty fields are kept:
// "a\t\tb" gives three, and a trailing tab adds an empty last one.
std::vector<std::u32string_view> SplitFields(std::u32string_view line) {
  std::vector<std::u32string_view> fields;
  std::size_t pos = 0;
  for (;;) {
    std::size_t tab = line.find(U'\t', pos);
    fields.push_back(line.substr(pos, tab == std::u32string_view::npos ? std::u32string_view::npos : tab - pos));
    if (tab == std::u32string_view::npos) return fields;
    pos = tab + 1;
  }
}

// A whole number, blanks around it allowed; false for anything else.
bool ParseWholeNumber(std::u32string_view cell, std::int64_t& value) {
  while (!cell.empty() && cell.front() == U' ') cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == U' ') cell.remove_suffix(1);
  // The sign is taken after the blanks are gone, so " -5" parses, while "-" alone is left empty
  // and "- 5" meets a blank among its digits; both are refused.
  const bool negative = !cell.empty() && cell.front() == U'-';
  if (negative) cell.remove_prefix(1);
  // 18 digits always fit, so the sum cannot overflow.
  if (cell.empty() || cell.size() > 18) return false;
  value = 0;
  for (char32_t c : cell) {
    if (c < U'0' || c > U'9') return false;
    value = value * 10 + (c - U'0');
  }
  if (negative) value = -value;
  return true;
}

// `cell` counts in the order the columns were asked for, not in the order of the file.
Result<std::int64_t> NumberCell(const std::string& path, const ExportedTable::Row& row, std::size_t cell,
                                const std::string& column, unsigned codePage) {
  std::int64_t value = 0;
  if (!ParseWholeNumber(row.cells[cell], value))
    return MakeError(Where(path, row.line) + ", column " + column + ": " + Quoted(row.cells[cell], codePage) +
                     " is not a whole number");
  return value;
}

}  // namespace

Result<ExportedTable> ReadExportedTable(FileSystem& fs, const std::string& path,
                                        const std::vector<std::string>& columns, unsigned codePage) {
  auto bytes = fs.ReadFile(path);
  if (!bytes) return bytes.error();
  auto decoded = DecodeExportedText(*bytes, codePage);
  if (!decoded) return MakeError(path + ": " + decoded.error().message);
  // Views taken from here on point into `decoded`, so it has to live until the cells are copied.
  const std::u32string_view text = decoded->text;

  ExportedTable table;
  std::vector<std::size_t> positions;  // the field of each asked-for column
  std::size_t fieldCount = 0;
  int line = 0;
  // The second condition lets an empty file in once, so that it fails for want of column names
  // instead of passing as a table without rows.
  for (std::size_t pos = 0; pos < text.size() || line == 0;) {
    std::size_t end = std::min(text.find(U'\n', pos), text.size());
    std::u32string_view content = text.substr(pos, end - pos);
    if (!content.empty() && content.back() == U'\r') content.remove_suffix(1);
    pos = end + 1;
    ++line;
    if (line == 1) {
      if (content.empty()) return MakeError(Where(path, 1) + ": no column names (the first line is empty)");
      const auto names = SplitFields(content);
      fieldCount = names.size();
      for (const auto& column : columns) {
        // When two columns bear the same name, the leftmost is used.
        auto it = std::find_if(names.begin(), names.end(),
                               [&](std::u32string_view n) { return SameColumnName(n, column); });
        if (it == names.end()) return MakeError(Where(path, 1) + ": no column \"" + column + "\"");
        positions.push_back(static_cast<std::size_t>(it - names.begin()));
      }
      continue;
    }
    // The line was counted above, so later messages still give its true number in the file.
    if (content.empty()) continue;
    const auto fields = SplitFields(content);
    // This check also keeps the index fields[p] below within bounds.
    if (fields.size() != fieldCount)
      return MakeError(Where(path, line) + ": " + std::to_string(fields.size()) + " fields, but the first line names " +
                       std::to_string(fieldCount) + " columns");
    ExportedTable::Row row{line, {}};
    row.cells.reserve(positions.size());
    // Copies the text, since the decoded buffer ends with this function.
    for (std::size_t p : positions) row.cells.emplace_back(fields[p]);
    table.rows.push_back(std::move(row));
  }
  return table;
}

Result<PlayerList> BuildPlayerList(FileSystem& fs, const std::string& playersPath,
                                   const std::string& namesPath, const PlayerTableColumns& columns,
                                   unsigned codePage, PlayerListText form) {
  // Checked before any file is read, and for the UTF-8 form too, because 8-bit exports are still
  // decoded in this page.
  if (!IsSupportedCodePage(codePage))
    return MakeError("code page " + std::to_string(codePage) + " is not one the player list can be written in (" +
                     SupportedCodePagesText() + ")");
  auto names = ReadExportedTable(fs, namesPath, {columns.nameId, columns.name}, codePage);
  if (!names) return names.error();
  // A name id given twice keeps its first name.
  std::unordered_map<std::int64_t, std::u32string> nameById;
  for (auto& row : names->rows) {
    auto id = NumberCell(namesPath, row, 0, columns.nameId, codePage);
    if (!id) return id.error();
    nameById.try_emplace(*id, std::move(row.cells[1]));
  }

  // These values index columnOf, the cells of a row and n[] alike, so the order here and in
  // columnOf must stay the same.
  enum Cell { kPlayerId, kFirst, kLast, kCommon, kBoot };
  const std::vector<std::string> columnOf{columns.playerId, columns.firstNameId, columns.lastNameId,
                                          columns.commonNameId, columns.boot};
  auto players = ReadExportedTable(fs, playersPath, columnOf, codePage);
  if (!players) return players.error();

  PlayerList list;
  const bool utf8 = form == PlayerListText::Utf8WithMark;
  if (utf8) list.text = "\xEF\xBB\xBF";
  const unsigned written = utf8 ? kUtf8CodePage : codePage;
  for (const auto& row : players->rows) {
    std::int64_t n[5];
    // Numbers are parsed and later printed afresh, so "-017" ends up as -17 in the list.
    for (int c = kPlayerId; c <= kBoot; ++c) {
      auto value = NumberCell(playersPath, row, static_cast<std::size_t>(c), columnOf[c], codePage);
      if (!value) return value.error();
      n[c] = *value;
    }
    // The part of the name a name id stands for; empty, with a warning, when
    // the names table lacks it.
    auto part = [&](Cell c) -> std::u32string {
      if (auto it = nameById.find(n[c]); it != nameById.end()) return it->second;
      list.warnings.push_back(Where(playersPath, row.line) + ": player " + std::to_string(n[kPlayerId]) + ": " +
                              columnOf[c] + " " + std::to_string(n[c]) + " is not in " + namesPath +
                              (c == kCommon ? "; first and last name are used" : "; that part of the name is empty"));
      return {};
    };
    // Id 0 is not looked up, so it gives no warning. The fallback below also covers a common name
    // that is present but empty in the names table.
    std::u32string name = n[kCommon] != 0 ? part(kCommon) : std::u32string();
    if (name.empty()) {
      // Separate statements fix the order of the warnings: first name, then last name.
      const std::u32string first = part(kFirst);
      const std::u32string last = part(kLast);
      name = first + (first.empty() || last.empty() ? U"" : U" ") + last;
    }
    std::erase(name, U',');
    const EncodedText text = EncodeCodePage(written, name);
    if (!text.exact)
      list.warnings.push_back(Where(playersPath, row.line) + ": player " + std::to_string(n[kPlayerId]) + ": code page " +
                              std::to_string(written) + " lacks letters of the name; written as \"" + text.bytes +
                              "\"");
    list.text += text.bytes + "," + std::to_string(n[kBoot]) + "," + std::to_string(n[kPlayerId]) + "\r\n";
    ++list.players;
  }
  return list;
}

Result<PlayerList> WritePlayerList(FileSystem& fs, const std::string& playersPath,
                                   const std::string& namesPath, const std::string& outPath,
                                   const PlayerTableColumns& columns, unsigned codePage, PlayerListText form) {
  // The list is complete in memory before `outPath` is touched, so a bad table leaves the existing
  // file as it was.
  auto list = BuildPlayerList(fs, playersPath, namesPath, columns, codePage, form);
  if (!list) return list.error();
  // Through a temporary file, so that the program never reads half a list.
  const auto* data = reinterpret_cast<const std::uint8_t*>(list->text.data());
  if (Status s = ReplaceWhole(fs, outPath, outPath + ".new", ByteSpan(data, list->text.size())); !s) return s.error();
  return list;
}

}  // namespace tarvex
