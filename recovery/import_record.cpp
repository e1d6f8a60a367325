#include "recovery/import_record.h"

#include <charconv>


namespace tarvex {

namespace {

template <class T>
bool ReadNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

}  // namespace

std::string EncodeImportRecord(const ImportRecord& record) {
  std::string text = "operation " + record.operation + "\r\n";
  text += "size " + std::to_string(record.archiveBefore.size) + "\r\n";
  text += "modified " + std::to_string(record.archiveBefore.modified) + "\r\n";
  text += "boots";
  for (const auto& boot : record.boots) text += " " + boot;
  return text + "\r\n";
}

Result<ImportRecord> ParseImportRecord(std::string_view text) {
  ImportRecord record;
  bool haveOperation = false, haveSize = false, haveModified = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    const std::string_view key = line.substr(0, blank);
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
    } else if (key == "boots") {
      record.boots.clear();
      while (!value.empty()) {
        const std::size_t next = std::min(value.find(' '), value.size());
        if (next > 0) record.boots.emplace_back(value.substr(0, next));
        value.remove_prefix(std::min(next + 1, value.size()));
      }
    }
  }
  if (!haveOperation || !haveSize || !haveModified)
    return MakeError(ErrorKind::Truncated, "the import record lacks its operation, size or time");
  return record;
}

Status WriteImportRecord(FileSystem& fs, const GameFiles& paths, const ImportRecord& record) {
  const std::string text = EncodeImportRecord(record);
  return ReplaceFile(fs, paths.RecordPath(), ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Status RemoveImportRecord(FileSystem& fs, const GameFiles& paths) {
  if (!fs.IsPlainFile(paths.RecordPath())) return {};
  return fs.DeleteFile(paths.RecordPath());
}

bool ImportRecordPresent(FileSystem& fs, const GameFiles& paths) { return fs.IsPlainFile(paths.RecordPath()); }

}  // namespace tarvex
