// tarvex-cli: the index engine from the command line.
//
//   tarvex-cli --version                    version and commit of this build
//   tarvex-cli hash NAME...                 hash text of each name
//   tarvex-cli archives DATA_FOLDER         archive list items, then "total N"
//   tarvex-cli scan DATA_FOLDER ARCHIVE     one row per entry; writes the .bh file
//   tarvex-cli qfat DATA_FOLDER ARCHIVE...  quick build of the archives in turn
//   tarvex-cli positions DATA_FOLDER ARCHIVE  group position labels
//   tarvex-cli records DATA_FOLDER          the records of fifa.fat
//   tarvex-cli unpack, tarvex-cli texture     see cli/format_commands.h
//   tarvex-cli players                        see cli/players_command.h
//   tarvex-cli restore, tarvex-cli keep       see cli/recovery_commands.h
//   tarvex-cli import                         see cli/import_command.h
//   tarvex-cli export                         see cli/export_command.h
//   tarvex-cli example DATA_FOLDER [BOOT...]  writes an example data folder;
//                                           with boot numbers, only adds them
//                                           to its zdata_04.big
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/build_version.h"
#include "cli/example.h"
#include "cli/export_command.h"
#include "cli/format_commands.h"
#include "cli/import_command.h"
#include "cli/players_command.h"
#include "cli/recovery_commands.h"
#include "index/name_hash.h"
#include "index/quick_build.h"
#include "base/path_text.h"
#include "platform/arguments.h"
#include "platform/system_files.h"
#include "workspace/intake.h"

namespace tarvex {
namespace {

constexpr char kUsage[] =
    "usage: tarvex-cli --version\n"
    "       tarvex-cli hash NAME...\n"
    "       tarvex-cli archives DATA_FOLDER\n"
    "       tarvex-cli scan DATA_FOLDER ARCHIVE\n"
    "       tarvex-cli qfat DATA_FOLDER ARCHIVE...\n"
    "       tarvex-cli positions DATA_FOLDER ARCHIVE\n"
    "       tarvex-cli records DATA_FOLDER\n"
    "       tarvex-cli example DATA_FOLDER [BOOT_NUMBER...]\n";

int Fail(const std::string& message) {
  std::cerr << "tarvex-cli: " << message << "\n";
  return 1;
}

int Usage() {
  std::cerr << kUsage << kFormatCommandsUsage << PlayersCommandUsage() << kRecoveryCommandsUsage
            << kImportCommandUsage << kExportCommandUsage;
  return 2;
}

// The data folder as the engine writes paths: no trailing separator.
std::string DataFolder(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Control characters of archived names shown as \xNN, so that every row
// stays one line of tab-separated fields.
std::string Printable(const std::string& s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      AppendHexByte(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

int Hash(const std::vector<std::string>& names) {
  for (const auto& name : names) std::cout << HashName(name) << "\n";
  return 0;
}

int Archives(FileSystem& fs, const std::string& data) {
  const ArchiveList list = LoadIndex(fs, data);
  if (list.stoppedEarly) return Fail(list.stoppedEarly->message);
  for (const auto& item : list.items) std::cout << item.Text() << "\n";
  std::cout << "total " << list.Total() << "\n";
  return 0;
}

int Scan(FileSystem& fs, const std::string& data, const std::string& archive) {
  ScannedEntries table;
  auto n = ScanArchiveAndWriteCompanion(fs, data, archive, table);
  if (!n) return Fail(n.error().message);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const auto& row = table[k];
    // A size from the table shows all four of its bytes, one from a
    // compression header or a fixed size the three the index holds.
    const std::size_t sizeBytes = row.sizeSource == IndexSizeSource::Table ? 4 : 3;
    std::cout << k << '\t' << Printable(row.name) << '\t' << HashText(row.hash) << '\t'
              << LittleEndianHex(row.size, sizeBytes) << '\t' << (row.packed ? 1 : 0) << "\n";
  }
  return 0;
}

int Qfat(FileSystem& fs, const std::string& data, const std::vector<std::string>& archives) {
  // An index that cannot be loaded stops the queue before it starts.
  if (const ArchiveList list = LoadIndex(fs, data); list.stoppedEarly) return Fail(list.stoppedEarly->message);
  const QuickBuildQueue queue = RunQuickBuilds(fs, data, archives);
  std::cout << queue.status << "\n";
  if (queue.error) return Fail(queue.error->message);
  return 0;
}

int Positions(FileSystem& fs, const std::string& data, const std::string& archive) {
  const ArchiveList list = LoadIndex(fs, data);
  if (list.stoppedEarly) return Fail(list.stoppedEarly->message);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].name != archive) continue;
    auto indexSize = fs.FileSize(JoinPath(data, kIndexName));
    const GroupPositions p = PositionsOf(list, i, indexSize ? static_cast<std::int64_t>(*indexSize) : -1);
    std::cout << "ZBIG in FAT Position: " << p.start << "\n"
              << "ZBIG File*12: " << p.length << "\n"
              << "Footer: " << p.tail << "\n"
              << "Total: " << p.total << "\n"
              << "TOTAL FILES IN ZLIST " << list.Total() << "\n";
    return 0;
  }
  return Fail(archive + " is not in the archive list");
}

int Records(FileSystem& fs, const std::string& data) {
  const std::string path = JoinPath(data, kIndexName);
  auto fat = fs.ReadFile(path);
  if (!fat) return Fail(fat.error().message);
  auto layout = ReadFatLayout(*fat, path);
  if (!layout) return Fail(layout.error().message);
  std::cout << "total " << layout->total << "\n";
  for (std::size_t k = 0; k < layout->total; ++k) {
    auto record = RecordAt(*fat, k, path);
    if (!record) return Fail(record.error().message);
    std::string hex;
    for (std::uint8_t b : *record) {
      if (!hex.empty()) hex += ' ';
      AppendHexByte(hex, b);
    }
    const IndexRecord decoded = DecodeRecord(*record);
    std::cout << k << '\t' << hex << '\t' << decoded.tocIndex << '\t' << decoded.archiveNumber << '\t'
              << (decoded.packed ? 1 : 0) << '\t' << decoded.size << "\n";
  }
  return 0;
}

int Example(FileSystem& fs, const std::string& data, const std::vector<std::string>& boots) {
  // Any whole number's writing names a package of the example archive.
  for (const auto& b : boots)
    if (!IsWholeNumberText(b)) return Fail("\"" + b + "\" is not a boot number");
  if (!boots.empty()) {
    if (Status s = AddExampleBoots(fs, data, boots); !s) return Fail(s.error().message);
    return 0;
  }
  if (Status made = fs.MakeFolders(data); !made) return Fail("cannot create " + data + ": " + made.error().message);
  if (Status s = WriteExampleData(fs, data); !s) return Fail(s.error().message);
  return 0;
}

int Main(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "tarvex-cli " << BuildVersionText() << "\n";
    return 0;
  }
  if (int code = RunFormatCommand(args); code >= 0) return code == 2 ? Usage() : code;
  if (int code = RunPlayersCommand(args); code >= 0) return code == 2 ? Usage() : code;
  if (int code = RunRecoveryCommand(args); code >= 0) return code == 2 ? Usage() : code;
  if (int code = RunImportCommand(args); code >= 0) return code == 2 ? Usage() : code;
  if (int code = RunExportCommand(args); code >= 0) return code == 2 ? Usage() : code;
  const std::string& cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  FileSystem& fs = SystemFiles();
  if (cmd == "hash") return rest.empty() ? Usage() : Hash(rest);
  if (rest.empty()) return Usage();
  const std::string data = DataFolder(rest[0]);
  std::vector<std::string> more(rest.begin() + 1, rest.end());
  if (cmd == "archives" && more.empty()) return Archives(fs, data);
  if (cmd == "scan" && more.size() == 1) return Scan(fs, data, more[0]);
  if (cmd == "qfat" && !more.empty()) return Qfat(fs, data, more);
  if (cmd == "positions" && more.size() == 1) return Positions(fs, data, more[0]);
  if (cmd == "records" && more.empty()) return Records(fs, data);
  if (cmd == "example") return Example(fs, data, more);
  return Usage();
}

}  // namespace
}  // namespace tarvex

int main(int argc, char** argv) {
  // UTF-8 paths whatever the code page, as everywhere in the program.
  return tarvex::Main(tarvex::ProgramArguments(argc, argv));
}
