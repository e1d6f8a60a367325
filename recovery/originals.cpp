/*
 * Keeps the game's own data before an import writes over it. PlanKeep sorts the package names into
 * entries to copy out of the archive and names the game never had, and adds up the bytes to write;
 * KeepOriginals carries that plan out. What is already on disk is the state both share: a kept
 * file is not taken again, and a name on the added list is not taken for an original. The copying
 * must come before the archive changes, since it reads the old data from there.
 */
#include "recovery/originals.h"

#include <algorithm>
#include <set>

#include "base/path_text.h"

namespace tarvex {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// A list that is missing or does not read gives no names, the same as before anything was added.
std::vector<std::string> ReadAddedList(FileSystem& fs, const GameFiles& paths) {
  auto text = fs.ReadFile(paths.AddedListPath());
  if (!text) return {};
  return ParseAddedList(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

Status WriteText(FileSystem& fs, const std::string& path, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return ReplaceFile(fs, path, ByteSpan(bytes, text.size()));
}

std::string CannotKeep(const std::string& what, const Error& why) {
  return "The game's own " + what + " could not be kept, so nothing in the game was changed: " + why.message;
}

}  // namespace

std::vector<std::string> ParseAddedList(std::string_view text) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  while (!text.empty()) {
    // Without a further line break find gives npos, and the minimum makes the rest of the text the
    // last line. For "a\r\nb" the first line is "a\r", cut to "a", and the second is "b".
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string name(line);
    // Names from the list become file names elsewhere, so a line that is too long or not a plain
    // file name is dropped and the rest still read.
    if (name.size() > kBigMaxNameLength || !IsPlainFileName(name)) continue;
    // The set finds repeats while the vector keeps the order of the file.
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

std::string EncodeAddedList(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + "\r\n";
  return text;
}

bool KeptState::HasOriginal(const std::string& boot) const { return Contains(originals, PackageName(boot)); }

KeptState ReadKeptState(FileSystem& fs, const GameFiles& paths) {
  KeptState state;
  for (const DirEntry& e : fs.List(paths.OriginalsFolder(), "*")) {
    // A temporary file left by a write that did not finish is no original.
    if (e.isFolder || e.name.find(kReplacingSuffix) != std::string::npos) continue;
    state.originals.push_back(e.name);
  }
  std::sort(state.originals.begin(), state.originals.end());
  state.added = ReadAddedList(fs, paths);
  return state;
}

Result<KeepPlan> PlanKeep(FileSystem& fs, const GameFiles& paths, const BigTable& table,
                          const std::vector<std::string>& packageNames) {
  KeepPlan plan;
  const std::vector<std::string> added = ReadAddedList(fs, paths);
  std::set<std::string> planned;
  for (const std::string& name : packageNames) {
    // A name given twice is planned once, so its bytes are not counted twice.
    if (!planned.insert(name).second) continue;
    if (!IsPlainFileName(name))
      return MakeError(ErrorKind::OutOfLimits, "the package name \"" + name + "\" cannot be a file name");
    // An entry Tarvex added holds no original of the game's.
    if (Contains(added, name)) continue;
    // A name held twice has every copy replaced by the import; the first
    // copy is the one the original is kept from.
    if (const std::vector<std::size_t> copies = FindEntries(table.entries, name); !copies.empty()) {
      const BigEntry& entry = table.entries[copies.front()];
      // A kept original is left alone: after an import the archive holds the imported data under
      // this name, and copying again would lose the game's own.
      if (fs.IsPlainFile(paths.OriginalPath(name))) continue;
      plan.toKeep.push_back(entry);
      plan.bytesToWrite += entry.size;
    } else {
      plan.toAdd.push_back(name);
      // The line's length in the added list: the name and its "\r\n", so 14 bytes for a name of
      // 12.
      plan.bytesToWrite += name.size() + 2;
    }
  }
  // The kept index tells whether a first import has been through here, so the index files are
  // taken once.
  plan.keepIndex = !fs.IsPlainFile(paths.KeptIndexPath());
  if (plan.keepIndex) {
    for (const std::string& path : {paths.IndexPath(), paths.CompanionPath(), paths.IndexBackupPath()}) {
      if (!fs.IsPlainFile(path)) continue;
      auto size = fs.FileSize(path);
      if (!size) return size.error();
      plan.bytesToWrite += *size;
    }
  }
  return plan;
}

Result<KeepReport> KeepOriginals(FileSystem& fs, const GameFiles& paths,
                                 const std::vector<std::string>& packageNames) {
  auto table = ReadBigTable(fs, paths.ArchivePath());
  if (!table) return MakeError(table.error().kind, CannotKeep("packages", table.error()));
  auto plan = PlanKeep(fs, paths, *table, packageNames);
  if (!plan) return MakeError(plan.error().kind, CannotKeep("packages", plan.error()));
  return KeepOriginals(fs, paths, *plan);
}

// A failure part way leaves the files kept so far. A later PlanKeep finds them and plans just the
// rest.
Result<KeepReport> KeepOriginals(FileSystem& fs, const GameFiles& paths, const KeepPlan& plan) {
  KeepReport report;
  if (plan.toKeep.empty() && plan.toAdd.empty() && !plan.keepIndex) return report;
  if (auto made = fs.MakeFolders(paths.OriginalsFolder()); !made)
    return MakeError(made.error().kind, CannotKeep("packages", made.error()));

  std::unique_ptr<RandomAccessFile> archive;
  // Opened only when there is something to copy; with an empty toKeep the pointer stays null and
  // the loop below does not run.
  if (!plan.toKeep.empty()) {
    auto opened = fs.Open(paths.ArchivePath(), OpenMode::ReadOnly);
    if (!opened) return MakeError(opened.error().kind, CannotKeep(plan.toKeep.front().name, opened.error()));
    archive = std::move(*opened);
  }
  for (const BigEntry& entry : plan.toKeep) {
    auto data = ReadUpTo(*archive, entry.offset, entry.size);
    if (!data) return MakeError(data.error().kind, CannotKeep(entry.name, data.error()));
    report.archiveBytesRead += data->size();
    // ReadUpTo may give fewer bytes than asked when the archive ends early. A short copy must not
    // be kept, as it would later pass for the whole original.
    if (data->size() != entry.size)
      return MakeError(ErrorKind::Truncated,
                       CannotKeep(entry.name, MakeError(paths.ArchivePath() + " ends inside the data of " + entry.name)));
    if (auto s = ReplaceFile(fs, paths.OriginalPath(entry.name), *data); !s)
      return MakeError(s.error().kind, CannotKeep(entry.name, s.error()));
    report.bytesWritten += data->size();
    report.kept.push_back(entry.name);
  }

  if (!plan.toAdd.empty()) {
    // The list is written whole, so the names already on it are read first and the new ones go
    // after them.
    std::vector<std::string> list = ReadAddedList(fs, paths);
    for (const auto& name : plan.toAdd)
      if (!Contains(list, name)) list.push_back(name);
    const std::string text = EncodeAddedList(list);
    if (auto s = WriteText(fs, paths.AddedListPath(), text); !s)
      return MakeError(s.error().kind, CannotKeep("list of added packages", s.error()));
    report.bytesWritten += text.size();
    report.added = plan.toAdd;
  }

  if (plan.keepIndex) {
    // The companion file first: the index kept is what marks the first
    // import as done.
    const std::pair<std::string, std::string> files[] = {{paths.CompanionPath(), paths.KeptCompanionPath()},
                                                         {paths.IndexBackupPath(), paths.KeptIndexBackupPath()},
                                                         {paths.IndexPath(), paths.KeptIndexPath()}};
    for (const auto& [from, to] : files) {
      // A file that is not there is passed over, so a game without a backup of its index can still
      // be kept.
      if (!fs.IsPlainFile(from)) continue;
      auto data = fs.ReadFile(from);
      if (!data) return MakeError(data.error().kind, CannotKeep(BaseName(from), data.error()));
      if (auto s = ReplaceFile(fs, to, *data); !s) return MakeError(s.error().kind, CannotKeep(BaseName(from), s.error()));
      report.bytesWritten += data->size();
    }
    report.keptIndex = true;
  }
  return report;
}

}  // namespace tarvex
