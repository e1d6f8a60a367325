// Every word a run on the game shows: the status texts, and the closing
// message of a run that stopped, made from its code and facts
// (run_failure.h). Nothing else composes a run's message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/roll_back.h"
#include "runs/run_failure.h"

namespace tarvex {

// The status line through an import.
inline constexpr const char* kMakingBootsText = "Making boots...";
inline constexpr const char* kImportingBootsText = "Importing boots...";
inline constexpr const char* kRebuildingText = "Rebuilding fifa.fat";
inline constexpr const char* kBootImportedText = "Boot Imported";
inline constexpr const char* kImportFailedText = "Import failed";
// ... and through a restore.
inline constexpr const char* kRestoringBootsText = "Restoring boots...";
inline constexpr const char* kRestoreRebuildingText = "Rebuilding fifa.fat";
inline constexpr const char* kBootsRestoredText = "Boots Restored";
inline constexpr const char* kRestoreFailedText = "Restore failed";
// ... and through the saving of the game's boots as pictures.
inline constexpr const char* kSavingBootsText = "Saving boots...";
inline constexpr const char* kBootsSavedText = "Boots Saved";
inline constexpr const char* kExportFailedText = "Saving failed";
// "Saving boots... 12 of 54".
std::string SavingBootsProgressText(std::size_t done, std::size_t total);
// The question before an export that would overwrite pictures: their
// names below it ("175.png, 300.png"; past ten, "and N more").
std::string ReplacePicturesText(const std::string& folder, const std::vector<std::string>& boots);
// An export that cannot begin: the archive that does not read or the
// folder that cannot be made, with the system's words.
std::string ExportNotBegunText(const std::string& detail);
// A restore of all with nothing kept and nothing added: no failure.
inline constexpr const char* kNothingToPutBackStatus = "Nothing to put back";
inline constexpr const char* kNothingToPutBackText =
    "Nothing to put back: no original of the game's boots is kept and Tarvex added none to zdata_04.big. Nothing "
    "was changed.";

// The command line's restore found fifa.fat missing, put the kept copy
// back and brought it up to date.
inline constexpr const char* kIndexPutBackExactText =
    "fifa.fat was missing: the copy kept in originals\\ before the first import is back, and zdata_04.big is as it "
    "was then.";
inline constexpr const char* kIndexPutBackText =
    "fifa.fat was missing: the copy kept in originals\\ before the first import is back, brought up to date with "
    "zdata_04.big.";

// The installation check found a file missing: "Missing <path>", then
// kReinstallText, each a message of the window; the command line says both
// in one line (MissingFilesReason).
inline constexpr const char* kReinstallText = "Missing files ! Please re-install !";
std::string MissingFileText(const std::string& path);
std::string MissingFilesReason(const std::string& path);
// A command line's game root that holds no game (or not all of it): the
// folder named, then the first of the game's files that is missing.
std::string NoGameReason(const std::string& gameRoot, const std::string& missingPath);
// The command line's restore found fifa.fat missing, and the kept copy
// could not be put back, or not be brought up to date.
std::string IndexNotPutBackReason(const std::string& detail);
std::string IndexNotUpToDateReason(const std::string& detail);

inline constexpr const char* kMissingTextureText = "Missing texture !";
inline constexpr const char* kConfirmImportText = "Do you want to MAKE & IMPORT these boots ?";
// The question with the boots it will import below it ("...boots ?\n\n175,
// 300"; past ten, the first ten "and N more").
std::string ConfirmImportText(const std::vector<std::string>& boots);
inline constexpr const char* kRepairedText =
    "The last import did not finish. fifa.fat was rebuilt for zdata_04.big; the game is consistent again.";

// A game file another program holds, as the log and the messages say it:
// "zdata_04.big is in use by another program. Close FIFA 10 and any archive
// viewer, then import again."
std::string InUseText(const std::string& file, RunKind run);
// The data folder's disk is too full: "The disk of <folder> has 50 KB free;
// 60 KB are needed. Nothing was changed."
std::string NoSpaceText(const std::string& folder, std::uint64_t freeBytes, std::uint64_t neededBytes);

// What a tool wrote into the log, as a clause of a message:
// ` gfxpak.exe said: "..".` ("" for nothing said).
std::string ToolSaidText(FamilyTool tool, const std::string& said, const std::string& notStarted = {});

// The status a run that stopped leaves ("Import failed", "Restore failed").
const char* FailedStatus(RunKind run);

// The message the window shows for a run that stopped.
std::string FailureMessage(const RunError& error);
// The reason the command line prints after "Restore failed: " (for a
// repair, on its own): the message without what the window adds about the
// state of the game and what to do.
std::string FailureReason(const RunError& error);

// The repair's message after it rebuilt fifa.fat for a run of `recorded`
// (an import or a restore) that did not finish.
std::string RepairedMessage(RunKind recorded);
// The same, saying which archive the game now has: the one before the run
// (`putBack`: after the kept ranges went back) or the one it made, and so
// whether the run's boots are in the game; or a table of another layout,
// taken as it is, of which nothing more is said.
std::string RepairedMessage(RunKind recorded, RepairedArchive archive, bool putBack);
// The repair's message after it finished a roll back to before the first
// import that had stopped, and found the files as they were then.
inline constexpr const char* kRolledBackAfterStopText =
    "The last restore did not finish; it has now been completed. zdata_04.big, fifa.fat and zdata_04.bh are as "
    "they were before the first import.";
// kRolledBackAfterStopText when its check found every file as before the
// first import; otherwise which files differ, or that they could not be
// checked.
std::string RolledBackAfterStopMessage(const RollBackReport& report);

// The package template is too short to take the name stamp.
std::string ShortTemplateMessage(std::size_t size, std::size_t needed);

}  // namespace tarvex
