/*
 * Turns the record of a running import or restore into lines of a key and its values, parses them
 * again, and writes, finds and removes the record's file. The encoder leaves out optional fields
 * that hold their defaults, and the parser leaves a field at its default when its line is missing,
 * so the two must agree on those defaults. The parser goes by key and not by position, so the
 * lines may come in another order.
 */
#include "recovery/import_record.h"

#include <charconv>


namespace tarvex {

namespace {

// Serves fields of several integer types. A number too large for T fails instead of wrapping, and
// so does text left after the number.
template <class T>
bool ReadNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

bool ReadDigest(std::string_view text, Sha256Digest& out) {
  const auto digest = Sha256FromText(text);
  if (digest) out = *digest;
  return digest.has_value();
}

}  // namespace

std::string EncodeImportRecord(const ImportRecord& record) {
  std::string text = "operation " + record.operation + "\r\n";
  text += "size " + std::to_string(record.archiveBefore.size) + "\r\n";
  text += "modified " + std::to_string(record.archiveBefore.modified) + "\r\n";
  text += "boots";
  // The blank goes before each entry, so an empty list gives the bare word "boots", which reads
  // back as an empty list.
  for (const auto& boot : record.boots) text += " " + boot;
  text += "\r\n";
  if (record.keptRanges) text += "kept-ranges " + std::to_string(record.keptRanges) + "\r\n";
  // Either half being set writes both, since the parser wants the two together.
  if (record.tableAfterBytes || record.tableAfterDigest != Sha256Digest{})
    text += "table-after " + std::to_string(record.tableAfterBytes) + " " + Sha256Text(record.tableAfterDigest) + "\r\n";
  if (record.rollBack) text += "roll-back\r\n";
  // Six words in a fixed order; "-" holds the place of an absent file so that the later words keep
  // their positions.
  if (const auto& first = record.firstImport) {
    const auto digest = [](const std::optional<Sha256Digest>& d) { return d ? Sha256Text(*d) : std::string("-"); };
    text += "first-import " + std::to_string(first->archive.size) + " " + std::to_string(first->archive.table.bytes) +
            " " + Sha256Text(first->archive.table.digest) + " " + Sha256Text(first->index) + " " +
            digest(first->indexBackup) + " " + digest(first->companion) + "\r\n";
  }
  return text;
}

Result<ImportRecord> ParseImportRecord(std::string_view text) {
  ImportRecord record;
  bool haveOperation = false, haveSize = false, haveModified = false;
  int lineNumber = 0;
  while (!text.empty()) {
    // The minimum turns "not found" into the end of the text, so a last line without a line break
    // is still read. The one below keeps remove_prefix within the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
    // A line without a blank is all key, as "roll-back" is, and its value is empty.
    std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    const auto bad = [&](const char* what) {
      return MakeError(ErrorKind::Malformed,
                       "the import record, line " + std::to_string(lineNumber) + ": " + what + " does not read");
    };
    if (key == "operation") {
      if (value != "import" && value != "restore") return bad("the operation");
      record.operation = std::string(value);
      haveOperation = true;
    } else if (key == "size") {
      if (!ReadNumber(value, record.archiveBefore.size)) return bad("the size");
      haveSize = true;
    } else if (key == "modified") {
      if (!ReadNumber(value, record.archiveBefore.modified)) return bad("the time");
      haveModified = true;
    } else if (key == "kept-ranges") {
      // Zero is refused because the encoder writes no line for it.
      if (!ReadNumber(value, record.keptRanges) || record.keptRanges <= 0) return bad("the kept ranges");
    } else if (key == "table-after") {
      const std::size_t gap = value.find(' ');
      if (gap == std::string_view::npos || !ReadNumber(value.substr(0, gap), record.tableAfterBytes) ||
          !ReadDigest(value.substr(gap + 1), record.tableAfterDigest))
        return bad("the table after");
    } else if (key == "first-import") {
      std::vector<std::string_view> words;
      // Two blanks in a row give an empty word here, so the count below is no longer six and the
      // line is refused.
      for (std::string_view rest = value; !rest.empty();) {
        const std::size_t next = std::min(rest.find(' '), rest.size());
        words.push_back(rest.substr(0, next));
        rest.remove_prefix(std::min(next + 1, rest.size()));
      }
      FirstImportFiles first;
      // The optional gets a digest to read into before the word is checked; a word that does not
      // read fails the whole record, so that blank digest is never returned.
      const auto maybe = [](std::string_view word, std::optional<Sha256Digest>& out) {
        if (word == "-") return true;
        out.emplace();
        return ReadDigest(word, *out);
      };
      // The count is tested first: || stops there, before a word that does not exist is indexed.
      if (words.size() != 6 || !ReadNumber(words[0], first.archive.size) ||
          !ReadNumber(words[1], first.archive.table.bytes) || !ReadDigest(words[2], first.archive.table.digest) ||
          !ReadDigest(words[3], first.index) || !maybe(words[4], first.indexBackup) ||
          !maybe(words[5], first.companion))
        return bad("the first import's files");
      record.firstImport = first;
    } else if (key == "roll-back") {
      record.rollBack = true;
    } else if (key == "boots") {
      // A second "boots" line replaces the first instead of adding to it.
      record.boots.clear();
      while (!value.empty()) {
        const std::size_t next = std::min(value.find(' '), value.size());
        // Skips empty words, so "175  300" with two blanks still gives two boots.
        if (next > 0) record.boots.emplace_back(value.substr(0, next));
        value.remove_prefix(std::min(next + 1, value.size()));
      }
    }
  }
  // An empty text ends up here as well. The kind is Truncated, where a line that does not read
  // gives Malformed.
  if (!haveOperation || !haveSize || !haveModified)
    return MakeError(ErrorKind::Truncated, "the import record lacks its operation, size or time");
  return record;
}

Status WriteImportRecord(FileSystem& fs, const GameFiles& paths, const ImportRecord& record) {
  const std::string text = EncodeImportRecord(record);
  return ReplaceFile(fs, paths.RecordPath(), ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status RemoveImportRecord(FileSystem& fs, const GameFiles& paths) {
  // A record that is already gone counts as success, so removing it twice does no harm.
  if (!fs.IsPlainFile(paths.RecordPath())) return {};
  return fs.DeleteFile(paths.RecordPath());
}

bool ImportRecordPresent(FileSystem& fs, const GameFiles& paths) { return fs.IsPlainFile(paths.RecordPath()); }

}  // namespace tarvex
