#include "cli/import_command.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "base/path_text.h"
#include "base/text_match.h"
#include "platform/system_clock.h"
#include "platform/system_files.h"
#include "platform/system_processes.h"
#include "runs/game_door.h"
#include "runs/import_run.h"
#include "runs/unattended.h"
#include "workspace/boot_files.h"

namespace tarvex {

namespace {

// Each status the window would show is a line.
class PrintedStatus final : public RunView {
 public:
  void SetStatus(const std::string& text) override { std::cout << text << "\n" << std::flush; }
  void SetWindowEnabled(bool) override {}
};

int Fail(const std::string& message) {
  std::cerr << "tarvex-cli: " << message << "\n";
  return 1;
}

// A boot number as the boot list holds it: a whole number in its plain
// decimal form ("175", "-3"; not "0175" nor "+3").
bool IsPlainBootNumber(const std::string& text) {
  const auto boot = BootOfFileName(text);
  return boot && *boot == text;
}

// A PNG or BMP picture, or a package, by its name.
bool IsTextureFileName(const std::string& name) { return KindOfFileName(name) != TextureFileKind::Other; }

// A file of a folder named on the command line, with the folder's own
// separator.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + (folder.find('\\') != std::string::npos ? "\\" : "/") + name;
}

struct Picked {
  std::string boot;
  std::string path;
};

// The pictures the arguments name, each with its boot, or why not; the
// other files of the folders named go to `skipped`.
Result<std::vector<Picked>> PicturesOf(FileSystem& fs, const std::vector<std::string>& items,
                                       std::vector<std::string>& skipped) {
  std::vector<Picked> picked;
  for (const std::string& item : items) {
    if (const auto eq = item.find('='); eq != std::string::npos && IsPlainBootNumber(item.substr(0, eq))) {
      picked.push_back({item.substr(0, eq), item.substr(eq + 1)});
      continue;
    }
    if (fs.IsPlainFile(item)) {
      const auto boot = BootOfFileName(BaseName(item));
      if (!boot)
        return MakeError(item + ": its name gives no boot number (as 175.png, boot 175.png or t20__175.fsh do); "
                                "name the boot as BOOT=" + item);
      picked.push_back({*boot, item});
      continue;
    }
    std::vector<DirEntry> entries = fs.List(item, "*");
    if (entries.empty()) return MakeError(item + ": no such picture or folder of pictures");
    // In name order, whatever order the folder lists them in.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return AnsiLessNoCase(a.name, b.name); });
    std::size_t before = picked.size();
    for (const DirEntry& e : entries) {
      if (e.isFolder) continue;
      const std::string path = InFolder(item, e.name);
      if (!IsTextureFileName(e.name)) {
        skipped.push_back(path);
        continue;
      }
      const auto boot = BootOfFileName(e.name);
      if (!boot)
        return MakeError(path + ": its name gives no boot number (as 175.png, boot 175.png or t20__175.fsh do)");
      picked.push_back({*boot, path});
    }
    if (picked.size() == before) return MakeError(item + ": the folder holds no PNG or BMP picture nor FSH package");
  }
  // Two pictures for one boot: which one was meant cannot be told.
  std::map<std::string, std::string> seen;
  for (const Picked& p : picked)
    if (auto [it, fresh] = seen.emplace(p.boot, p.path); !fresh)
      return MakeError("boot " + p.boot + " is given twice: " + it->second + " and " + p.path);
  return picked;
}

// The boots whose textures wait in texture\, in number order.
std::vector<std::string> WaitingBoots(FileSystem& fs, const GameFiles& paths) {
  std::vector<std::string> boots;
  for (const DirEntry& e : fs.List(paths.TextureFolder(), "*.png")) {
    if (e.isFolder) continue;
    const std::string stem = e.name.substr(0, e.name.size() - 4);
    if (IsPlainBootNumber(stem)) boots.push_back(stem);
  }
  std::sort(boots.begin(), boots.end(), [](const std::string& a, const std::string& b) {
    return std::stoll(a) < std::stoll(b);
  });
  return boots;
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "import") return -1;
  if (args.size() < 2 || args[1].empty()) return 2;
  // The tools work in the boots folder: every path they are given is whole.
  std::string root = AbsolutePath(args[1]);
  std::size_t next = 2;
  std::string toolsFolder;
  if (next < args.size() && args[next] == "--tools") {
    if (next + 1 >= args.size()) return 2;
    toolsFolder = args[next + 1];
    next += 2;
  }
  const std::vector<std::string> items(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  const GameFiles paths = GameFiles::OfGameRoot(root);
  FileSystem& fs = SystemFiles();

  // The same run as the window's, ticked here until it ends.
  std::vector<std::string> bootList;  // the boots below, once taken
  Bytes packageTemplate;
  ListedTimers timers;
  PrintedStatus view;
  AnsweringMessages messages;
  const std::unique_ptr<Processes> processes = MakeSystemProcesses(toolsFolder);
  RunSetup setup = CommandLineSetup(paths);
  setup.bootList = &bootList;
  setup.packageTemplate = &packageTemplate;
  RunDriver driver({fs, *processes, messages, timers, SystemClock()}, view, std::move(setup));

  // The way in, as the window's: the installation check (of the family
  // tools, the programs that will start), then the repair of a run left
  // behind.
  GameEntry entry;
  entry.programFile = [&toolsFolder](const std::string& program) { return SystemProgramFile(program, toolsFolder); };
  entry.checkTexturePacker = true;
  std::string missing;
  if (!CheckInstallation(driver, entry, &missing)) return Fail(missing);
  auto readTemplate = fs.ReadFile(paths.TemplatePath());
  if (!readTemplate) return Fail(readTemplate.error().message);
  packageTemplate = std::move(*readTemplate);

  // Every picture checked before any texture changes.
  std::vector<std::string> skipped;
  auto picked = PicturesOf(fs, items, skipped);
  if (!picked) return Fail(picked.error().message);
  for (const std::string& path : skipped) std::cout << path << ": skipped, neither a PNG or BMP picture nor an FSH package\n";
  std::vector<PictureFile> pictures;
  for (const Picked& p : *picked) {
    auto picture = ReadBootPicture(fs, p.path);
    if (!picture) return Fail("boot " + p.boot + ": " + picture.error().message);
    pictures.push_back(std::move(*picture));
  }
  std::vector<std::string> boots;
  for (std::size_t i = 0; i < picked->size(); ++i) {
    const std::string& boot = (*picked)[i].boot;
    if (Status stored = StoreBootTexture(fs, paths, boot, pictures[i].bytes); !stored)
      return Fail("The texture of boot " + boot + " was not saved: " + stored.error().message);
    std::cout << boot << ": " << (*picked)[i].path << "\n";
    boots.push_back(boot);
  }
  if (items.empty()) boots = WaitingBoots(fs, paths);

  bootList = std::move(boots);
  entry.checkInstallation = false;  // checked above, before any texture changed
  const OpenedGame opened = OpenGame(driver, entry);
  if (!opened.ready) return Fail(opened.reason);
  for (const std::string& said : opened.said) std::cout << said << "\n";
  StartImport(driver);
  if (!driver.Busy()) return Fail(messages.told.empty() ? "the import did not start" : messages.told.back());
  RunUntilIdle(driver, timers, SystemClock());
  const RunOutcome& imported = *driver.outcome();
  if (imported.error) return Fail(imported.shown);
  return 0;
}

}  // namespace tarvex
