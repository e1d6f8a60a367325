// tarvex-cli: Tarvex without its window, and the format tools of the index
// engine. Commands() below names every command with its arguments and what
// it does, the player's commands first; the commands on a game are in
// import_command.h, recovery_commands.h and players_command.h, the ones
// that look into packages in format_commands.h, and the index engine's
// here. "--help", "-h" and "help" print the usage on standard output;
// "COMMAND --help" and "help COMMAND" that command's. An unknown command or
// option, or arguments a command does not take, are named on standard
// error with the usage, exit status 2.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <streambuf>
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
#include "platform/system_processes.h"
#include "workspace/intake.h"

namespace tarvex {
namespace {

// What the usage says of each command, the player's commands first.
enum class CommandGroup { Player, ByHand, Format };

struct CommandHelp {
  const char* name;
  CommandGroup group;
  const char* arguments;
  const char* summary;
  // The command's own options ("--tools"), each taken with "=VALUE" or the
  // next argument.
  std::vector<std::string> options;
  // More lines for `tarvex-cli COMMAND --help`.
  std::string details;
  // Its options that take no value ("--replace").
  std::vector<std::string> flags = {};
};

const std::vector<CommandHelp>& Commands() {
  static const std::vector<CommandHelp> commands{
      {"import", CommandGroup::Player, "GAME_ROOT [--tools FOLDER] [BOOT=PICTURE | PICTURE | FOLDER]...",
       "puts the pictures named (without any, those waiting in texture\\) into the game as boot textures",
       {"--tools"}, kImportCommandDetails},
      {"restore", CommandGroup::Player, "GAME_ROOT [BOOT...]",
       "puts the game's own boots back (every one Tarvex changed when no boot is named)", {}, ""},
      {"export", CommandGroup::Player, "GAME_ROOT FOLDER [--replace] [BOOT...]",
       "saves the game's boots (all, or those named) as pictures FOLDER\\B.png, a pack that import takes back",
       {}, kExportCommandDetails, {"--replace"}},
      {"players", CommandGroup::Player, "[OPTION...] PLAYERS_TABLE NAMES_TABLE ID_TXT",
       "makes the player list id.txt from the game database's players and names tables", PlayersCommandOptions(),
       PlayersCommandDetails()},
      {"keep", CommandGroup::ByHand, "GAME_ROOT BOOT...",
       "keeps the game's own packages of the boots, as an import does before it changes the archive", {}, ""},
      {"unpack", CommandGroup::Format, "ARCHIVE ENTRY OUTPUT", "writes an entry of an archive, RefPack decompressed",
       {}, ""},
      {"texture", CommandGroup::Format, "PACKAGE OUTPUT.png [TEXTURE]",
       "writes a texture of an FSH package (by default \"clet\") as a PNG picture", {}, ""},
      {"hash", CommandGroup::Format, "NAME...", "the index's hash of each name", {}, ""},
      {"archives", CommandGroup::Format, "DATA_FOLDER", "the archives fifa.fat lists, then \"total N\"", {}, ""},
      {"scan", CommandGroup::Format, "DATA_FOLDER ARCHIVE",
       "one row per entry of the archive; writes its companion .bh file", {}, ""},
      {"qfat", CommandGroup::Format, "DATA_FOLDER ARCHIVE...", "the quick build of fifa.fat for the archives in turn",
       {}, ""},
      {"positions", CommandGroup::Format, "DATA_FOLDER ARCHIVE",
       "where the archive's group of records lies in fifa.fat", {}, ""},
      {"records", CommandGroup::Format, "DATA_FOLDER", "the records of fifa.fat", {}, ""},
      {"example", CommandGroup::Format, "DATA_FOLDER [BOOT_NUMBER...]",
       "writes an example data folder; with boot numbers, only adds them to its zdata_04.big", {}, ""},
  };
  return commands;
}

const CommandHelp* FindCommand(const std::string& name) {
  for (const CommandHelp& c : Commands())
    if (name == c.name) return &c;
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "usage: tarvex-cli COMMAND ARGUMENT...\n"
         "       tarvex-cli COMMAND --help    what the command does, and its options\n"
         "       tarvex-cli --help | --version\n";
  const std::pair<CommandGroup, const char*> groups[] = {
      {CommandGroup::Player, "The player's commands:"},
      {CommandGroup::ByHand, "For an import made by hand with the family tools:"},
      {CommandGroup::Format, "The format tools, for the game's archive and index files:"},
  };
  for (const auto& [group, heading] : groups) {
    out << "\n" << heading << "\n";
    for (const CommandHelp& c : Commands())
      if (c.group == group) out << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
  }
}

void PrintCommandUsage(std::ostream& out, const CommandHelp& c) {
  out << "usage: tarvex-cli " << c.name << " " << c.arguments << "\n  " << c.summary << "\n" << c.details;
}

int Fail(const std::string& message) {
  std::cerr << "tarvex-cli: " << message << "\n";
  return 1;
}

// A command line the command does not take: what was wrong, then its usage.
int WrongCommandLine(const CommandHelp& c, const std::string& what) {
  std::cerr << "tarvex-cli " << c.name << ": " << what << "\n";
  PrintCommandUsage(std::cerr, c);
  return 2;
}

// A stream's text on its way out with its paths in the system's own
// writing (NativePathText), for the commands on a game: the format tools
// print archived names as they are.
class NativePaths final : public std::streambuf {
 public:
  explicit NativePaths(std::ostream& stream) : stream_(stream), out_(stream.rdbuf(this)) {}
  ~NativePaths() override { stream_.rdbuf(out_); }
  NativePaths(const NativePaths&) = delete;
  NativePaths& operator=(const NativePaths&) = delete;

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const std::string text = NativePathText(std::string(1, traits_type::to_char_type(c)));
    return out_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
                   static_cast<std::streamsize>(text.size())
               ? c
               : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::string text = NativePathText(std::string(s, static_cast<std::size_t>(n)));
    return out_->sputn(text.data(), static_cast<std::streamsize>(text.size())) ==
                   static_cast<std::streamsize>(text.size())
               ? n
               : 0;
  }
  int sync() override { return out_->pubsync(); }

 private:
  std::ostream& stream_;
  std::streambuf* out_;
};

bool AsksForHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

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

// The format tools of this file: their exit code, 2 for a wrong command
// line.
int RunFormatTool(const std::vector<std::string>& args) {
  const std::string& cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  FileSystem& fs = SystemFiles();
  if (cmd == "hash") return rest.empty() ? 2 : Hash(rest);
  if (rest.empty()) return 2;
  const std::string data = DataFolder(rest[0]);
  std::vector<std::string> more(rest.begin() + 1, rest.end());
  if (cmd == "archives" && more.empty()) return Archives(fs, data);
  if (cmd == "scan" && more.size() == 1) return Scan(fs, data, more[0]);
  if (cmd == "qfat" && !more.empty()) return Qfat(fs, data, more);
  if (cmd == "positions" && more.size() == 1) return Positions(fs, data, more[0]);
  if (cmd == "records" && more.empty()) return Records(fs, data);
  if (cmd == "example") return Example(fs, data, more);
  return 2;
}

int Main(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string& cmd = args[0];
  if (args.size() == 1 && (AsksForHelp(cmd) || cmd == "help")) {
    PrintUsage(std::cout);
    return 0;
  }
  if (args.size() == 1 && cmd == "--version") {
    std::cout << "tarvex-cli " << BuildVersionText() << "\n";
    return 0;
  }
  // "help COMMAND" as "COMMAND --help".
  const bool helpOf = cmd == "help" && args.size() == 2;
  const std::string& name = helpOf ? args[1] : cmd;
  const CommandHelp* command = FindCommand(name);
  if (!command) {
    std::cerr << "tarvex-cli: unknown " << (name.rfind('-', 0) == 0 ? "option" : "command") << " \"" << name
              << "\"; tarvex-cli --help lists the commands\n";
    return 2;
  }
  const bool asksForHelp = helpOf || std::any_of(args.begin() + 1, args.end(), AsksForHelp);
  if (asksForHelp) {
    PrintCommandUsage(std::cout, *command);
    return 0;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) != 0) continue;
    const std::string option = args[i].substr(0, args[i].find('='));
    const auto& known = command->options;
    const auto& flags = command->flags;
    if (std::find(flags.begin(), flags.end(), args[i]) != flags.end()) continue;
    if (std::find(known.begin(), known.end(), option) == known.end())
      return WrongCommandLine(*command, "unknown option \"" + option + "\"");
    if (option == args[i]) ++i;  // its value is the next argument
  }
  std::optional<NativePaths> nativeOut, nativeErr;
  if (command->group != CommandGroup::Format) {
    nativeOut.emplace(std::cout);
    nativeErr.emplace(std::cerr);
  }
  int code = RunFormatCommand(args);
  if (code < 0) code = RunPlayersCommand(args);
  if (code < 0) code = RunRecoveryCommand(args);
  if (code < 0) code = RunImportCommand(args);
  if (code < 0) code = RunExportCommand(args);
  if (code < 0) code = RunFormatTool(args);
  return code == 2 ? WrongCommandLine(*command, "wrong arguments") : code;
}

}  // namespace
}  // namespace tarvex

int main(int argc, char** argv) {
  // UTF-8 paths whatever the code page, as everywhere in the program.
  return tarvex::Main(tarvex::ProgramArguments(argc, argv));
}
