// The user guide's table of messages holds every message box the program
// shows, and nothing the program no longer says: each text below is made
// by the code that shows it, with sample facts, and must match an entry of
// the table; each entry must match one of them. In the guide's texts "..."
// and "<...>" stand for any text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/main_controller.h"
#include "app/slot_menu.h"
#include "base/testing/fixture_files.h"
#include "players/player_panel.h"
#include "runs/boot_export.h"
#include "runs/run_messages.h"
#include "workspace/intake.h"
#include "workspace/workspace.h"

namespace tarvex {
namespace {

// The quoted texts of the message column of the table under "Messages and
// what to do".
std::vector<std::string> GuideMessages() {
  // The file is read as raw bytes and searched as one string, so the positions below are byte
  // offsets into the whole guide.
  const Bytes bytes = ReadFixture(TARVEX_GUIDE_DIR, "tarvex_guide.rst");
  const std::string guide(bytes.begin(), bytes.end());
  std::vector<std::string> texts;
  // The heading must fill its line, with a line feed directly before and after it. If it is not
  // found, the empty list makes the calling test stop at its size check.
  const std::size_t start = guide.find("\nMessages and what to do\n");
  if (start == std::string::npos) return texts;
  // The first raw directive after the heading bounds the scan, so tables beyond it add no entries.
  const std::size_t end = guide.find("\n.. raw::", start);
  std::string column;  // the message column of one row, its lines joined
  // Pairs the quotes from left to right and adds the text between each pair; moving q to the
  // closing quote makes the next search begin behind it. One cell can therefore give several
  // entries: "A" or "B" adds A and B. A quote without a partner ends the search.
  auto take = [&] {
    for (std::size_t q = column.find('"'); q != std::string::npos; q = column.find('"', q + 1)) {
      const std::size_t close = column.find('"', q + 1);
      if (close == std::string::npos) break;
      texts.push_back(column.substr(q + 1, close - q - 1));
      q = close;
    }
    column.clear();
  };
  bool inMessage = false;
  std::size_t pos = start;
  while (pos < end) {
    std::size_t eol = guide.find('\n', pos);
    if (eol == std::string::npos || eol > end) eol = end;
    std::string_view line(guide.data() + pos, eol - pos);
    pos = eol + 1;
    // The three prefixes tested here are each 7 characters long, so substr(7) leaves the bare cell
    // text.
    if (line.starts_with("   * - ")) {
      inMessage = true;
      column = std::string(line.substr(7));
    } else if (line.starts_with("     - ")) {
      // The start of the row's second cell closes its message cell. Later lines of the row then
      // find inMessage false and are passed over, so quotes in the other cells are not gathered.
      if (inMessage) take();
      inMessage = false;
    } else if (inMessage && line.starts_with("       ")) {
      // A message wrapped over two lines of the table becomes one text with a single space at the
      // break.
      column += " " + std::string(line.substr(7));
    }
  }
  return texts;  // the header row, "Message", has no quoted text
}

// Whether `text` reads as the guide's `pattern`, in which "..." and "<...>"
// stand for any text.
bool Matches(std::string_view pattern, std::string_view text) {
  // The literal texts between the wildcards, so n wildcards give n + 1 pieces: "a ... b ... c"
  // becomes "a ", " b " and " c". A wildcard at either end of the pattern leaves an empty piece
  // there, which fits any text.
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i).starts_with("...")) {
      pieces.emplace_back();
      // Three dots are used up at a time, so in "...." the fourth is a literal full stop.
      i += 3;
    } else if (pattern[i] == '<' && pattern.find('>', i) != std::string_view::npos) {
      // A '<' with no '>' after it does not get here and stands for itself.
      pieces.emplace_back();
      i = pattern.find('>', i) + 1;
    } else {
      pieces.back() += pattern[i++];
    }
  }
  // Without a wildcard the whole text must be equal.
  if (pieces.size() == 1) return text == pieces[0];
  if (!text.starts_with(pieces.front()) || !text.ends_with(pieces.back()) ||
      text.size() < pieces.front().size() + pieces.back().size())
    return false;
  std::size_t at = pieces.front().size();
  const std::size_t last = text.size() - pieces.back().size();
  // The middle pieces must follow in order between the two ends. Taking the leftmost hit leaves
  // the most room for the pieces after it, so no other placement needs trying. With "a 1 b 2 c",
  // at starts at 2 and last is 7; " b " is found at 3 and ends at 6, which fits.
  for (std::size_t k = 1; k + 1 < pieces.size(); ++k) {
    at = text.find(pieces[k], at);
    if (at == std::string_view::npos || at + pieces[k].size() > last) return false;
    at += pieces[k].size();
  }
  return true;
}

// Every message box of the program, as the code makes it.
std::vector<std::string> ProgramMessages() {
  // Two sample errors of different kinds, a failed write and a file in use, so that
  // TextureNotSavedText is tried with both.
  const Error denied{"cannot open for writing C:\\Games\\FIFA 10\\QUOR\\BOOT\\texture\\175.png: Access denied",
                     ErrorKind::WriteFailed};
  const Error held{"C:\\Games\\FIFA 10\\QUOR\\BOOT\\texture\\175.png is in use by another program", ErrorKind::InUse};
  std::vector<std::string> shown = {
      kAlreadyRunningText, "Missing C:\\Games\\FIFA 10\\data\\fifa.fat", kReinstallText,
      // The player panel.
      kMissingPlayerListText, kLoadPlayersFirstText, kLoneLineFeedText,
      // The slots.
      kTransparencyText, kImportRunningText, kDropNotPngOrBmpText, kNothingDroppedText,
      "t20__175.fsh: " + NotPackageReason("the reason"), TexturesNotListedText(3),
      TextureNotSavedText("175", denied), TextureNotSavedText("175", held), kEnterNumberText, kAddLimitText,
      // The slot menu.
      ConfirmRemoveText("175"), ConfirmRestoreText("175"), kConfirmRestoreAllText, TextureNotRemovedText("175", held),
      GameTextureNotSavedText("175", denied), ReplacePicturesText("D:\\packs", {"175", "300"}),
      ExportNotBegunText("cannot open C:\\Games\\FIFA 10\\data\\zdata_04.big"), ExportEndText("D:\\packs", 54, {}),
      ExportEndText("D:\\packs", 54, {{"403", "t20__403.fsh: the reason"}}),
      // The runs.
      kMissingTextureText, ConfirmImportText({"175", "300"}), ShortTemplateMessage(100, 32982), kNothingToPutBackText,
      kRolledBackAfterStopText};
  // Six messages for each run: the plain call, Before and After each with and without putBack, and
  // OtherLayout, which is tried without putBack.
  for (RunKind run : {RunKind::Import, RunKind::Restore}) {
    shown.push_back(RepairedMessage(run));
    for (bool putBack : {false, true}) {
      shown.push_back(RepairedMessage(run, RepairedArchive::Before, putBack));
      shown.push_back(RepairedMessage(run, RepairedArchive::After, putBack));
    }
    shown.push_back(RepairedMessage(run, RepairedArchive::OtherLayout, false));
  }
  // One report is changed step by step and a message taken after each change, so the order of
  // these lines decides which states are covered: untouched, checked with differing files, the
  // same with the index not kept, checked with the index not kept alone, and that last one
  // unchecked.
  RollBackReport rolled;
  shown.push_back(RolledBackAfterStopMessage(rolled));
  rolled.checked = true;
  rolled.differ = {"zdata_04.big", "fifa.fat"};
  shown.push_back(RolledBackAfterStopMessage(rolled));
  rolled.indexNotKept = true;
  shown.push_back(RolledBackAfterStopMessage(rolled));
  rolled.differ.clear();
  shown.push_back(RolledBackAfterStopMessage(rolled));
  rolled.checked = false;
  shown.push_back(RolledBackAfterStopMessage(rolled));
  // The end of a drop or a choice of several files.
  TakenFiles taken;
  taken.files = 3;
  taken.boots = {"175"};
  taken.added = {"175"};
  taken.refused = {{"a.png", kNoBootInNameReason}, {"b.txt", kNotTextureFileReason}};
  shown.push_back(TakenFilesText(taken));
  // The three files and two refusals stay as they were, so this second text is for a drop from
  // which no boot was added.
  taken.boots = taken.added = {};
  shown.push_back(TakenFilesText(taken));
  for (auto why : {PictureRefusal::Missing, PictureRefusal::Unreadable, PictureRefusal::NotPngOrBmp,
                   PictureRefusal::Damaged, PictureRefusal::WrongSize})
    shown.push_back(PictureRefusedText(why, "D:\\pics\\boot.png", Error{"boot.png: the reason", ErrorKind::General}, 256, 256));
  // Walks the failure codes from 0 up to RepairFailed; a code placed after it in the enum would
  // not be tried. Each code gives 2 runs x 3 states x 2 kinds = 12 messages.
  for (int code = 0; code <= static_cast<int>(RunFailure::RepairFailed); ++code) {
    for (RunKind run : {RunKind::Import, RunKind::Restore}) {
      for (GameState state : {GameState::Unchanged, GameState::IndexRebuilt, GameState::IndexNotRebuilt}) {
        for (ErrorKind kind : {ErrorKind::WriteFailed, ErrorKind::NotFound}) {
          RunError e = MakeRunError(static_cast<RunFailure>(code), run, "cannot open for writing C:\\x\\zdata_04.big: the reason");
          e.detailKind = kind;
          // A failed package write names a package, the other failures an archive.
          e.file = e.code == RunFailure::PackageNotWritten ? "t20__175.fsh" : "zdata_04.big";
          e.boots = "175";
          e.state = state;
          e.stateDetail = state == GameState::IndexNotRebuilt ? "the reason" : "";
          shown.push_back(FailureMessage(e));
        }
      }
    }
  }
  // Repairs are built apart from the loop above because their messages are also given the run that
  // was recorded, Import or Restore.
  RunError repair = MakeRunError(RunFailure::RepairFailed, RunKind::Repair, "the reason");
  RunError waiting = MakeRunError(RunFailure::ToolsStillRunning, RunKind::Repair);
  waiting.programs = {"QUOR\\gfxpak.exe"};
  for (RunKind recorded : {RunKind::Import, RunKind::Restore}) {
    repair.recorded = recorded;
    shown.push_back(FailureMessage(repair));
    waiting.recorded = recorded;
    shown.push_back(FailureMessage(waiting));
  }
  return shown;
}

// Compares both ways: a text with no matching entry and an entry with no matching text each fail.
// Several texts may share one entry, as sample facts differ where the entry has a wildcard.
TEST(MessagesInTheGuide, EveryMessageTheProgramShowsIsInTheGuidesTableAndEveryEntryIsShown) {
  const auto guide = GuideMessages();
  // An ASSERT, so that a missing or barely parsed table ends the test here with one failure
  // instead of one for each message.
  ASSERT_GT(guide.size(), 30u) << "the guide's table of messages was not found";
  const auto shown = ProgramMessages();
  for (const auto& text : shown) {
    bool found = false;
    for (const auto& pattern : guide) found = found || Matches(pattern, text);
    EXPECT_TRUE(found) << "not in the guide's table of messages: \"" << text << "\"";
  }
  for (const auto& pattern : guide) {
    bool used = false;
    for (const auto& text : shown) used = used || Matches(pattern, text);
    EXPECT_TRUE(used) << "the guide's table has a message the program does not show: \"" << pattern << "\"";
  }
}

// Checks Matches by itself, since a matcher that accepts too much would let the comparison above
// pass unnoticed.
TEST(MessagesInTheGuide, PatternsStandForAnyTextOnlyWhereTheGuideSaysSo) {
  EXPECT_TRUE(Matches("Missing <file>", "Missing C:\\a.txt"));
  EXPECT_TRUE(Matches("The import has stopped...", "The import has stopped: x."));
  EXPECT_TRUE(Matches("... then restore again.", "zdata_04.big is held, then restore again."));
  EXPECT_TRUE(Matches("a ... b ... c", "a 1 b 2 c"));
  EXPECT_FALSE(Matches("a ... b ... c", "a 1 c 2 b"));
  EXPECT_FALSE(Matches("Please enter number !", "Please enter number"));
  EXPECT_FALSE(Matches("a...a", "a"));  // the two ends may not overlap
}

}  // namespace
}  // namespace tarvex
