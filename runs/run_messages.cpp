/*
 * Turns the code and facts of a stopped run into the English a player or the command line reads,
 * and composes the repair's and export's other texts from plain arguments. FailureMessage and
 * FailureReason both choose first by the kind of run, then a builder for that kind chooses by the
 * failure code and reads the facts that code carries. An import gives the same text through both;
 * a restore or a repair shares its core sentence and gets a different ending. The functions keep
 * no state, so the caller must have filled in the facts beforehand. Sentences are joined by hand,
 * so spaces and full stops at the joins matter.
 */
#include "runs/run_messages.h"

#include "base/message_text.h"
#include "layout/game_files.h"

namespace tarvex {

namespace {

// Bytes, KB or MB; `up` rounds up (what is needed), else down (what is free).
std::string SizeText(std::uint64_t n, bool up) {
  // Adding unit - 1 before the integer division rounds up. With room for 50400 bytes and a need of
  // 50900, the message says 50 KB free and 51 KB needed; rounding both the same way could show two
  // equal numbers for a real shortage.
  const auto in = [&](std::uint64_t unit) { return (n + (up ? unit - 1 : 0)) / unit; };
  // Units are decimal, and each starts at ten of itself, so a rounded KB or MB figure has at least
  // two digits: 9999 stays in bytes, 10000 becomes 10 KB, and 10000000 becomes 10 MB.
  if (n < 10000) return std::to_string(n) + " bytes";
  if (n < 10000000) return std::to_string(in(1000)) + " KB";
  return std::to_string(in(1000000)) + " MB";
}

// The shortage of room as a sentence, after its opening word ("The" or
// "the").
std::string NoSpaceSentence(const char* opening, const RunError& e) {
  // Closes with its own statement that nothing was changed, so it fits only a shortage found
  // before the first write. The file fact holds a folder here, not a file.
  return std::string(opening) + " disk of " + e.file + " has " + SizeText(e.freeBytes, false) + " free; " +
         SizeText(e.neededBytes, true) + " are needed. Nothing was changed.";
}

// The packing stage and the archive stage run the same program, so only the compressor needs
// telling apart.
const char* ToolImage(FamilyTool tool) { return tool == FamilyTool::Compressor ? "fifafs.exe" : "gfxpak.exe"; }

// A tool by what it is and its program file.
std::string ToolNamed(FamilyTool tool) {
  // The switch has no default, which lets a compiler that checks switches over enums point out a
  // tool added later. The return below it serves a value outside the enumerators.
  switch (tool) {
    case FamilyTool::Packers: return "the packer gfxpak.exe";
    case FamilyTool::Compressor: return "the compressor fifafs.exe";
    case FamilyTool::ArchiveTool: return "the archive tool gfxpak.exe";
  }
  return {};
}

// A tool as a message names what it was doing.
std::string ToolDoing(FamilyTool tool) {
  // Two stages run gfxpak.exe, so the words in brackets are what tells the player which of them
  // ran out of time.
  switch (tool) {
    case FamilyTool::Packers: return "the packer gfxpak.exe (putting the textures into the packages)";
    case FamilyTool::Compressor: return "the compressor fifafs.exe";
    case FamilyTool::ArchiveTool: return "the packer gfxpak.exe (importing into zdata_04.big)";
  }
  return {};
}

// The word has to work as a verb and as a noun: "then restore again" and "The last restore did not
// finish". A repair has no word of its own and gets "import", so texts about a repaired run pass
// the recorded run instead of the repair itself.
const char* RunName(RunKind run) {
  switch (run) {
    case RunKind::Restore: return "restore";
    case RunKind::Export: return "export";
    case RunKind::Import:
    case RunKind::Repair: break;
  }
  return "import";
}

// A game file that may not be written: the system's words, then what to do.
std::string RefusedGameFileText(const RunError& e) {
  // Without advice for this kind of error the text ends after the system's words; the "Then import
  // again." part makes sense only after something the player can do first.
  const std::string advice = WriteRefusedAdvice(e.detailKind);
  return WithFullStop(e.detail) + (advice.empty() ? "" : " " + advice + " Then " + RunName(e.run) + " again.");
}

// A game file that does not read as the run needs it, found before the
// first write.
std::string DamagedFileText(const RunError& e) {
  return e.file + " is damaged: " + WithFullStop(e.detail) + " Nothing was changed. Put back a sound copy of " +
         e.file + " (re-installing the game does), then " + RunName(e.run) + " again.";
}

// The import's messages.
std::string ImportMessage(const RunError& e) {
  // This opening is a promise about the disk. Use it only for codes raised before the first write,
  // and give a code that can come later its own opening, as the cases below do.
  const std::string before = "The import has stopped before anything was written: ";
  switch (e.code) {
    case RunFailure::InUse: return InUseText(e.file, e.run);
    case RunFailure::GameFilesRefused: return before + RefusedGameFileText(e);
    case RunFailure::TexturesRefused: return before + "the packer cannot take the texture of boot " + e.boots + ".";
    case RunFailure::NoSpace: return before + NoSpaceSentence("The", e);
    // The detail is shown as it came, with no full stop added, unlike the cases that pass it
    // through WithFullStop.
    case RunFailure::FreeSpaceUnknown: return before + e.detail;
    case RunFailure::GameFileDamaged: return before + DamagedFileText(e);
    // Leaves out the opening above, since writing of the packages had begun; it names the one that
    // failed and claims nothing about the others.
    case RunFailure::PackageNotWritten: {
      const std::string advice = WriteRefusedAdvice(e.detailKind);
      return "The import has stopped: the package " + e.file + " was not written: " + WithFullStop(e.detail) +
             (advice.empty() ? "" : " " + advice + " Then import again.");
    }
    // ToolSaidText brings its own leading space or is empty, so it is appended straight after the
    // full stop and leaves no double space when the tool said nothing.
    case RunFailure::PackerDidNothing:
      return "The import has stopped: the packer gfxpak.exe did not put the texture into the package of boot " +
             e.boots + "." + ToolSaidText(e.tool, e.toolSaid, e.toolNotStarted) + " Nothing in the game was changed.";
    case RunFailure::PathTooLong:
      return before + "the path " + e.file + " is too long for Windows to start " + ToolNamed(e.tool) +
             " (a program's path may be at most 259 characters, the folder it works in 247), and its drive gives "
             "it no short name.";
    // The minutes follow the constant: 600000 / 60000 gives 10. The division drops a remainder, so
    // a limit of 90000 ms would read as 1 minute.
    case RunFailure::ToolTimedOut:
      return "The import has stopped: " + ToolDoing(e.tool) + " did not finish within " + std::to_string(kStageTimeLimitMs / 60000) +
             " minutes.";
    // The detail follows a full stop here, so it is shown as a sentence of its own.
    case RunFailure::OriginalsNotKept: return "The import has stopped before zdata_04.big was changed. " + e.detail;
    case RunFailure::RecordNotWritten:
      return "The import has stopped before zdata_04.big was changed: the import under way cannot be recorded: " +
             e.detail;
    case RunFailure::NotStored:
    case RunFailure::ArchiveUnreadable: {
      // Both codes come after the archive step, so they share the endings below and differ only in
      // this clause. The full stop is added here, before the tool's words; the detail of an
      // unreadable archive therefore has to come without one.
      const std::string what =
          (e.code == RunFailure::NotStored
               ? "the archive tool gfxpak.exe did not store the package of boot " + e.boots + " in zdata_04.big"
               : "after the archive import, " + e.detail) +
          "." + ToolSaidText(e.tool, e.toolSaid, e.toolNotStarted);
      // The ending depends on what is now on disk, not on the code: the same failure can leave the
      // game untouched, consistent with a new index, or waiting for the repair at the next start.
      switch (e.state) {
        case GameState::Unchanged:
          return "The import has stopped before fifa.fat was rebuilt: " + what + " fifa.fat is unchanged.";
        case GameState::IndexRebuilt:
          return "The import has stopped: " + what +
                 " fifa.fat was rebuilt for zdata_04.big as it is now, so the game is consistent; the boots named "
                 "were not imported.";
        case GameState::IndexNotRebuilt:
          // An empty stateDetail means the archive's table did not even read. It gets its own
          // wording because the one below would end in a colon with no reason after it.
          if (e.stateDetail.empty())
            return "The import has stopped: " + what +
                   " fifa.fat could not be rebuilt for the changed zdata_04.big; Tarvex tries again at its next "
                   "start.";
          return "The import has stopped: " + what + " zdata_04.big was changed, and fifa.fat could not be rebuilt "
                 "for it: " + e.stateDetail + ". Tarvex tries again at its next start.";
      }
      // Reached only with a state outside the enumerators; the general sentence at the end then
      // serves.
      break;
    }
    case RunFailure::QuickBuildFailed:
      return "The import has stopped: the quick build of fifa.fat failed: " + e.detail;
    // No import stops for these: said by their detail alone.
    case RunFailure::BootNotKept:
    case RunFailure::OriginalUnreadable:
    case RunFailure::ArchiveStepFailed:
    case RunFailure::IndexNotRebuilt:
    case RunFailure::CleanupIncomplete:
    case RunFailure::RecordNotRemoved:
    case RunFailure::RepairFailed:
    case RunFailure::ToolsStillRunning: break;
  }
  // Codes that left the switch end up here, so an unexpected one still shows the low-level
  // message.
  return "The import has stopped: " + WithFullStop(e.detail);
}

// What a restore's failure was, as a sentence after "Restore failed: "
// (capitalised) or after a colon of the window's message.
std::string RestoreReason(const RunError& e, bool capital) {
  // Capitalises by ASCII arithmetic, so the text must be non-empty and begin with a letter from a
  // to z: "boot 175: ..." becomes "Boot 175: ...". Any other first character would be turned into
  // a different one.
  const auto open = [capital](std::string text) {
    if (capital) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  };
  switch (e.code) {
    case RunFailure::InUse: return InUseText(e.file, e.run);
    // The opening word is chosen here because the sentence is built whole elsewhere; texts that
    // may begin with a system message or a file name in use are likewise not passed through open.
    case RunFailure::NoSpace: return NoSpaceSentence(capital ? "The" : "the", e);
    case RunFailure::GameFilesRefused: return RefusedGameFileText(e);
    case RunFailure::BootNotKept:
      return open("boot " + e.boots + ": no original of " + e.file +
                  " is kept and Tarvex did not add it, so there is nothing to put back.");
    case RunFailure::OriginalUnreadable:
      // The literal supplies the full stop after the detail, so the detail must come without one.
      // The same holds for the next two cases.
      return open("the kept original of boot " + e.boots + " cannot be read: " + e.detail + ". Nothing was changed.");
    case RunFailure::IndexNotRebuilt:
      return open("the boots are back in zdata_04.big, but fifa.fat could not be rebuilt: " + e.detail +
                  ". Tarvex rebuilds it at its next start.");
    case RunFailure::CleanupIncomplete:
      return open("the boots are back in the game and fifa.fat was rebuilt, but " + e.detail + ".");
    case RunFailure::GameFileDamaged: return open(DamagedFileText(e));
    // Said by their detail alone.
    case RunFailure::FreeSpaceUnknown:
    case RunFailure::RecordNotWritten:
    case RunFailure::ArchiveStepFailed:
    case RunFailure::RecordNotRemoved:
    // No restore stops for these.
    case RunFailure::TexturesRefused:
    case RunFailure::PackageNotWritten:
    case RunFailure::PackerDidNothing:
    case RunFailure::ToolTimedOut:
    case RunFailure::PathTooLong:
    case RunFailure::OriginalsNotKept:
    case RunFailure::NotStored:
    case RunFailure::ArchiveUnreadable:
    case RunFailure::QuickBuildFailed:
    case RunFailure::RepairFailed:
    case RunFailure::ToolsStillRunning: break;
  }
  // For the command line the detail passes unaltered, neither capitalised nor closed. For the
  // window it is closed with a full stop, because RestoreMessage may add a sentence about the
  // state of the game after it.
  return capital ? e.detail : WithFullStop(e.detail);
}

std::string RepairFailedReason(const RunError& e) {
  // Names the recorded run, the one that was cut short; the error's own run is the repair. The
  // text ends with the bare detail, and FailureMessage closes it.
  return std::string("The last ") + RunName(e.recorded) + " did not finish, and fifa.fat could not be rebuilt for " +
         "zdata_04.big: " + e.detail;
}

// The family tools that still run, as the repair says why it waits.
std::string ToolsStillRunningReason(const RunError& e) {
  // One flag keeps noun, verb and pronoun in step: one program gives "still runs after 15 seconds:
  // it may", two give "still run after 15 seconds: they may".
  const bool one = e.programs.size() == 1;
  return std::string("The last ") + RunName(e.recorded) + " did not finish, and " + ListForMessage(e.programs) +
         (one ? " still runs" : " still run") + " after " + std::to_string(kRepairToolWaitSeconds) + " seconds: " +
         (one ? "it" : "they") + " may still be changing the game's files, so nothing was repaired yet.";
}

// The repair's failures, as the command line prints them.
std::string RepairReason(const RunError& e) {
  switch (e.code) {
    case RunFailure::ToolsStillRunning:
      // Here the player is told to restore again, because that command repairs first. The window
      // has its own ending in FailureMessage, which asks for a new start of Tarvex; a change to
      // the advice concerns both.
      return ToolsStillRunningReason(e) + " Close " + (e.programs.size() == 1 ? "it" : "them") +
             ", then restore again: the repair comes first.";
    case RunFailure::RepairFailed: return RepairFailedReason(e);
    // Said by their detail alone (the repair stops for RecordNotRemoved).
    case RunFailure::RecordNotRemoved:
    case RunFailure::InUse:
    case RunFailure::GameFilesRefused:
    case RunFailure::TexturesRefused:
    case RunFailure::NoSpace:
    case RunFailure::FreeSpaceUnknown:
    case RunFailure::GameFileDamaged:
    case RunFailure::PackageNotWritten:
    case RunFailure::PackerDidNothing:
    case RunFailure::ToolTimedOut:
    case RunFailure::PathTooLong:
    case RunFailure::OriginalsNotKept:
    case RunFailure::RecordNotWritten:
    case RunFailure::NotStored:
    case RunFailure::ArchiveUnreadable:
    case RunFailure::QuickBuildFailed:
    case RunFailure::BootNotKept:
    case RunFailure::OriginalUnreadable:
    case RunFailure::ArchiveStepFailed:
    case RunFailure::IndexNotRebuilt:
    case RunFailure::CleanupIncomplete: break;
  }
  return e.detail;
}

std::string RestoreMessage(const RunError& e) {
  // Codes found before the first write return early with this opening. The rest go on to the
  // common ending, where the state of the game is added.
  const std::string before = "The restore has stopped before anything was written: ";
  switch (e.code) {
    case RunFailure::InUse:
    case RunFailure::GameFilesRefused:
    case RunFailure::NoSpace:
    case RunFailure::FreeSpaceUnknown:
    case RunFailure::GameFileDamaged:
    case RunFailure::BootNotKept:
    case RunFailure::OriginalUnreadable: return before + RestoreReason(e, false);
    case RunFailure::RecordNotWritten:
      // Worded apart from the group above since the detail alone would not tell the player that
      // the game is untouched. FailureReason repeats this sentence, so keep the two alike.
      return "The restore could not begin: " + e.detail + ". Nothing was changed.";
    // The archive step began: the message says the state of the game.
    case RunFailure::ArchiveStepFailed:
    case RunFailure::IndexNotRebuilt:
    case RunFailure::CleanupIncomplete:
    case RunFailure::RecordNotRemoved:
    // No restore stops for these.
    case RunFailure::TexturesRefused:
    case RunFailure::PackageNotWritten:
    case RunFailure::PackerDidNothing:
    case RunFailure::ToolTimedOut:
    case RunFailure::PathTooLong:
    case RunFailure::OriginalsNotKept:
    case RunFailure::NotStored:
    case RunFailure::ArchiveUnreadable:
    case RunFailure::QuickBuildFailed:
    case RunFailure::RepairFailed:
    case RunFailure::ToolsStillRunning: break;
  }
  // RestoreReason is asked for the lower-case form as it follows a colon, and its text ends with a
  // full stop, which the sentences added below rely on.
  std::string message = "The restore has stopped: " + RestoreReason(e, false);
  // An unchanged game adds nothing. An error whose state was never set counts as unchanged too,
  // since that is the field's default.
  if (e.state == GameState::IndexRebuilt)
    message += " fifa.fat was rebuilt for zdata_04.big; the game is consistent again.";
  else if (e.state == GameState::IndexNotRebuilt)
    message += " The last restore did not finish, and fifa.fat could not be rebuilt for zdata_04.big: " +
               WithFullStop(e.stateDetail) + " Tarvex tries again at its next start.";
  return message;
}

}  // namespace

// Two independent sentences, each with a leading space: what the tool logged, and why Windows
// refused to start it. Either, both or neither may appear, so callers can append the result
// without testing it.
std::string ToolSaidText(FamilyTool tool, const std::string& said, const std::string& notStarted) {
  std::string text = said.empty() ? std::string() : std::string(" ") + ToolImage(tool) + " said: \"" + said + "\".";
  if (!notStarted.empty()) text += std::string(" Windows did not start ") + ToolImage(tool) + ": " + WithFullStop(notStarted);
  return text;
}

std::string InUseText(const std::string& file, RunKind run) {
  return file + " is in use by another program. Close FIFA 10 and any archive viewer, then " + RunName(run) +
         " again.";
}

std::string NoSpaceText(const std::string& folder, std::uint64_t freeBytes, std::uint64_t neededBytes) {
  // Fills only the three facts NoSpaceSentence reads, so that a caller without a RunError gets the
  // same words. The code and run keep their defaults and have no meaning here.
  RunError facts;
  facts.file = folder;
  facts.freeBytes = freeBytes;
  facts.neededBytes = neededBytes;
  return NoSpaceSentence("The", facts);
}

const char* FailedStatus(RunKind run) {
  // A repair has no status text of its own and shares the import's.
  switch (run) {
    case RunKind::Restore: return kRestoreFailedText;
    case RunKind::Export: return kExportFailedText;
    case RunKind::Import:
    case RunKind::Repair: break;
  }
  return kImportFailedText;
}

std::string FailureMessage(const RunError& error) {
  // Import and restore texts are finished in their builders, and an export shows its detail
  // unaltered. Only a repair goes on below, where the advice depends on the code and on the kind
  // of the low-level error.
  switch (error.run) {
    case RunKind::Import: return ImportMessage(error);
    case RunKind::Restore: return RestoreMessage(error);
    case RunKind::Export: return error.detail;
    case RunKind::Repair: break;
  }
  // Tested first because the cure is to end the tools; the general advice at the end, closing the
  // game and archive viewers, would not free the files from them.
  if (error.code == RunFailure::ToolsStillRunning)
    return ToolsStillRunningReason(error) + " Close " + (error.programs.size() == 1 ? "it" : "them") +
           " (in the Task Manager if no window shows), then start Tarvex again: it repairs the game first. Tarvex "
           "ends now.";
  // Damage in the index or archive, such as Truncated or Malformed, stays however often the repair
  // runs, so the player is sent for a sound copy. Kinds such as InUse or ReadFailed fall through
  // to the advice to close programs and start again.
  if (error.code == RunFailure::RepairFailed && IndexDamage(error.detailKind))
    return WithFullStop(FailureReason(error)) +
           " Tarvex cannot rebuild fifa.fat from a damaged file: put back a sound copy of the file named (re-installing "
           "the game does), then start Tarvex again.";
  return WithFullStop(FailureReason(error)) + " Close FIFA 10 and any archive viewer, then start Tarvex again.";
}

std::string FailureReason(const RunError& error) {
  switch (error.run) {
    case RunKind::Import: return ImportMessage(error);
    case RunKind::Restore:
      // This code and the next are caught before RestoreReason, which would give only the system's
      // words and not say that the restore had written nothing.
      if (error.code == RunFailure::GameFilesRefused)
        return "The restore has stopped before anything was written: " + RefusedGameFileText(error);
      if (error.code == RunFailure::RecordNotWritten)
        return "The restore could not begin: " + error.detail + ". Nothing was changed.";
      return RestoreReason(error, true);
    // FailureMessage builds the window's repair texts on this result too, so a change here shows
    // in both places.
    case RunKind::Repair: return RepairReason(error);
    case RunKind::Export: break;
  }
  return error.detail;
}

std::string RepairedMessage(RunKind recorded) {
  // Any run other than a restore gets the import's text.
  return recorded == RunKind::Restore
             ? "The last restore did not finish. fifa.fat was rebuilt for zdata_04.big; the game is consistent again."
             : kRepairedText;
}

std::string RepairedMessage(RunKind recorded, RepairedArchive archive, bool putBack) {
  // With NotKept the shorter message is used, which says nothing about whether the run's boots are
  // in the game.
  if (archive == RepairedArchive::NotKept) return RepairedMessage(recorded);
  const bool restore = recorded == RunKind::Restore;
  std::string text = std::string("The last ") + RunName(recorded) + " did not finish. ";
  // Returns before the sentences about boots: with an unplanned table, neither the run's result
  // nor the earlier state can be claimed.
  if (archive == RepairedArchive::OtherLayout)
    return text + "zdata_04.big holds a whole table laid out otherwise than Tarvex planned, so it was left as it "
                  "is; fifa.fat was rebuilt for zdata_04.big; the game is consistent again.";
  // The archive's state decides what is said of the boots. An interrupted import whose ranges went
  // back reads "zdata_04.big was put back as it was before that import, so the boots of that
  // import are not in the game; ". putBack matters only in that branch. Each piece ends with a
  // semicolon and a space, as the closing line continues the sentence.
  if (archive == RepairedArchive::After)
    text += restore ? "zdata_04.big holds the game's own boots it was putting back, so they are back in the game; "
                    : "zdata_04.big holds the boots of that import, so they are in the game; ";
  else
    text += std::string("zdata_04.big ") + (putBack ? "was put back as it was" : "is as it was") + " before that " +
            RunName(recorded) +
            (restore ? ", so the boots it was putting back are not back in the game; "
                     : ", so the boots of that import are not in the game; ");
  return text + "fifa.fat was rebuilt for zdata_04.big; the game is consistent again.";
}

std::string MissingFileText(const std::string& path) { return "Missing " + path; }

std::string MissingFilesReason(const std::string& path) { return MissingFileText(path) + ". " + kReinstallText; }

std::string NoGameReason(const std::string& gameRoot, const std::string& missingPath) {
  return "no game in " + gameRoot + ": " + MissingFileText(missingPath);
}

std::string IndexNotPutBackReason(const std::string& detail) {
  return "fifa.fat is missing, and the kept copy could not be put back: " + detail;
}

std::string IndexNotUpToDateReason(const std::string& detail) {
  return "fifa.fat was missing; the kept copy is back, but it could not be brought up to date with zdata_04.big: " +
         detail;
}

std::string RolledBackAfterStopMessage(const RollBackReport& report) {
  // Without the kept index, fifa.fat was rebuilt instead of put back, so this branch must not say
  // that all three files were put back.
  if (report.indexNotKept) {
    std::string text =
        "The last restore did not finish; it has now been completed: zdata_04.big was put back as Tarvex kept it; "
        "the copy of fifa.fat kept before the first import was gone, so fifa.fat was rebuilt for zdata_04.big";
    // Look at checked before differ: an empty list proves a match only if the comparison was made.
    // The branch further down keeps the same order.
    if (!report.checked) return text + ", and the files could not be checked against the first import.";
    if (report.differ.empty())
      return text + ", and zdata_04.big, fifa.fat and zdata_04.bh are as they were before the first import.";
    return text + ", but " + ListForMessage(report.differ) + (report.differ.size() == 1 ? " is" : " are") +
           " not as before the first import.";
  }
  if (report.AsBeforeFirstImport()) return kRolledBackAfterStopText;
  std::string text =
      "The last restore did not finish; it has now been completed: zdata_04.big, fifa.fat and zdata_04.bh were put "
      "back as Tarvex kept them";
  if (!report.checked) return text + ", but they could not be checked against the first import.";
  // The verb follows the number of files: one differing file gives "is", more give "are".
  text += ", but " + ListForMessage(report.differ) + (report.differ.size() == 1 ? " is" : " are") +
          " not as before the first import.";
  return text;
}

std::string ShortTemplateMessage(std::size_t size, std::size_t needed) {
  // Gives exact bytes instead of SizeText, so that a template short by a single byte still shows
  // two different numbers.
  return "The package template temp.btm has " + std::to_string(size) + " bytes; it needs at least " +
         std::to_string(needed) + " bytes. Please re-install !";
}

std::string ConfirmImportText(const std::vector<std::string>& boots) {
  return std::string(kConfirmImportText) + "\n\n" + ListForMessage(boots);
}

std::string SavingBootsProgressText(std::size_t done, std::size_t total) {
  return std::string(kSavingBootsText) + " " + std::to_string(done) + " of " + std::to_string(total);
}

std::string ReplacePicturesText(const std::string& folder, const std::vector<std::string>& boots) {
  std::vector<std::string> names;
  for (const std::string& boot : boots) names.push_back(TextureName(boot));
  // The count covers all pictures while the list below may be shortened: 54 boots give "54
  // pictures are", then ten names and "and 44 more".
  return std::to_string(boots.size()) + (boots.size() == 1 ? " picture is" : " pictures are") + " in " + folder +
         " already. Do you want to replace " + (boots.size() == 1 ? "it" : "them") +
         " ?\n(No keeps them and saves the others.)\n\n" + ListForMessage(names);
}

std::string ExportNotBegunText(const std::string& detail) {
  return "The game's boots could not be saved: " + detail + ". Nothing was written.";
}

}  // namespace tarvex
