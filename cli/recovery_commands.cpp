#include "cli/recovery_commands.h"

#include <iostream>

#include "formats/fsh/boot_package.h"
#include "platform/system_files.h"
#include "recovery/originals.h"
#include "recovery/import_record.h"
#include "recovery/restore.h"

namespace tarvex {

namespace {

int Keep(FileSystem& fs, const GameFiles& paths, const std::vector<std::string>& boots) {
  std::vector<std::string> names;
  for (const auto& boot : boots) names.push_back(PackageName(boot));
  auto kept = KeepOriginals(fs, paths, names);
  if (!kept) {
    std::cerr << "tarvex-cli: " << kept.error().message << "\n";
    return 1;
  }
  for (const auto& name : kept->kept) std::cout << name << ": the game's own kept\n";
  for (const auto& name : kept->added) std::cout << name << ": not in the archive, listed as added\n";
  if (kept->keptIndex) std::cout << "fifa.fat: kept as before the first import\n";
  return 0;
}

}  // namespace

int RunRecoveryCommand(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "restore" && args[0] != "keep")) return -1;
  if (args.size() < 2 || args[1].empty() || (args[0] == "keep" && args.size() < 3)) return 2;
  std::string root = args[1];
  if (root.back() != '\\' && root.back() != '/') root += '\\';
  const GameFiles paths{root, root + "QUOR\\BOOT"};
  FileSystem& fs = SystemFiles();
  if (args[0] == "keep") return Keep(fs, paths, {args.begin() + 2, args.end()});

  auto repaired = RepairInterruptedImport(fs, paths);
  if (!repaired) {
    std::cerr << "tarvex-cli: " << repaired.error().message << "\n";
    return 1;
  }
  if (*repaired) std::cout << (*repaired)->message << "\n";

  const std::vector<std::string> boots(args.begin() + 2, args.end());
  auto restored = RestoreBoots(fs, paths, boots);
  if (!restored) {
    std::cerr << "tarvex-cli: " << kRestoreFailedText << ": " << restored.error().message << "\n";
    return 1;
  }
  for (const RestoredBoot& boot : restored->boots) std::cout << DescribeRestored(boot) << "\n";
  std::cout << kBootsRestoredText << "\n";
  return 0;
}

}  // namespace tarvex
