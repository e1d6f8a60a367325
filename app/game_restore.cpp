#include "app/game_restore.h"

#include "recovery/import_record.h"
#include "recovery/originals.h"
#include "workspace/slot_layout.h"

namespace tarvex {

namespace {

enum MenuItemIndex { kRemoveIndex = 0, kRestoreBootIndex = 1, kRestoreAllIndex = 2 };

// Where a menu opened from the keyboard shows: over the middle of its slot.
WindowPoint SlotMiddle(int slot) {
  const Rect& r = kSlotPlaces[static_cast<std::size_t>(slot)].picture;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// A reason as a sentence of a message: ended by one full stop.
std::string Sentence(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text + ".";
}

// A reason that goes on a message after a colon: "Boot 175: ..." becomes
// "boot 175: ...", while "FIFA 10" or "C:\..." stay as they are.
std::string AfterColon(std::string text) {
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

// The restore's own reasons that already say that it stopped, and where.
bool SaysRestoreStopped(const std::string& why) { return why.rfind("The restore ", 0) == 0; }

}  // namespace

std::string ConfirmRemoveText(const std::string& boot) {
  return "Do you want to REMOVE the picked texture of boot " + boot + " ?";
}

std::string ConfirmRestoreText(const std::string& boot) {
  return "Do you want to PUT BACK the game's own texture of boot " + boot +
         " ? Its picked texture is removed too.";
}

GameRestore::GameRestore(GameRestorePorts ports, ImportView& view, GameRestoreSetup setup)
    : ports_(ports), view_(view), setup_(std::move(setup)), log_(ports.fs, setup_.paths.LogPath()) {}

bool GameRestore::Ask(const std::string& question) {
  return ports_.dialogs.Message(question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void GameRestore::Error(const std::string& message) {
  ports_.dialogs.Message(message, MessageIcon::Error, MessageButtons::Ok);
}

void GameRestore::RepairAtStartUp() {
  // The repair is a run of the log; the message shown ends it.
  auto repaired = RepairInterruptedImport(ports_.fs, setup_.paths);
  std::string message;
  if (!repaired) {
    // The reason names the run that did not finish and why the index was
    // not rebuilt.
    message = Sentence(repaired.error().message) + " Close FIFA 10 and any archive viewer, then start Tarvex again.";
    log_.Line("message: " + message);
  } else if (*repaired) {
    message = (*repaired)->message;
  } else {
    return;  // no import was under way
  }
  Error(message);
}

void GameRestore::OnSlotMenu(int slot, std::optional<WindowPoint> at) {
  if (slot < 0 || slot >= kSlotCount || stage_ != RestoreStage::Idle) return;
  if (setup_.importRunning && setup_.importRunning()) return;
  Workspace& workspace = *setup_.workspace;
  const std::string boot = workspace.BootOfSlot(slot);
  const KeptState kept = ReadKeptState(ports_.fs, setup_.paths);
  const std::vector<MenuItem> items{
      {kRemoveTextureItem, workspace.HasTexture(boot)},
      {kRestoreBootItem, !boot.empty() && kept.HasOriginal(boot)},
      {kRestoreAllItem, !kept.Empty()},
  };
  const int picked = ports_.menus.Show(items, at ? *at : SlotMiddle(slot));
  // A pick of a disabled item cannot come from the menu; it does nothing.
  if (picked < 0 || picked >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(picked)].enabled)
    return;
  switch (picked) {
    case kRemoveIndex:
      if (Ask(ConfirmRemoveText(boot))) RemoveTexture(boot);
      break;
    case kRestoreBootIndex: StartRestore({boot}, ConfirmRestoreText(boot)); break;
    case kRestoreAllIndex: StartRestore({}, kConfirmRestoreAllText); break;
    default: break;
  }
}

void GameRestore::RemoveTexture(const std::string& boot) {
  if (Status removed = setup_.workspace->RemoveTexture(boot); !removed)
    Error("The picked texture of boot " + boot + " was not removed: " + removed.error().message);
}

void GameRestore::StartRestore(std::vector<std::string> boots, const std::string& question) {
  if (!Ask(question)) return;
  // The files the restore needs may have gone while the question was open.
  if (setup_.checkInstallation && !setup_.checkInstallation()) return;
  // The run logs itself: what was asked, its checks, each stage and boot.
  run_ = std::make_unique<RestoreRun>(ports_.fs, setup_.paths, std::move(boots));
  view_.SetWindowEnabled(false);
  view_.SetStatus(kRestoringBootsText);
  stage_ = RestoreStage::Storing;
  // Each stage runs in its own tick, so that the window shows its status
  // text before the work starts.
  ports_.timers.Start(kRestoreTimer, kRestoreTickMs);
}

void GameRestore::OnTimer(int id) {
  if (id != kRestoreTimer) return;
  switch (stage_) {
    case RestoreStage::Storing: TickStoring(); break;
    case RestoreStage::Rebuilding: TickRebuilding(); break;
    case RestoreStage::Idle: ports_.timers.Stop(kRestoreTimer); break;
  }
}

void GameRestore::TickStoring() {
  if (Status stored = run_->StoreOriginals(); !stored) {
    const std::string& why = stored.error().message;
    std::string message;
    if (!ImportRecordPresent(ports_.fs, setup_.paths)) {
      // The record is written before anything else: without it, nothing
      // was.
      message = SaysRestoreStopped(why) ? Sentence(why)
                                        : "The restore has stopped before anything was written: " +
                                              Sentence(AfterColon(why));
    } else {
      // The archive may have been changed before the step stopped: its
      // index is rebuilt now, as at the next start.
      message = SaysRestoreStopped(why) ? Sentence(why) : "The restore has stopped: " + Sentence(AfterColon(why));
      auto repaired = RepairInterruptedImport(ports_.fs, setup_.paths);
      message += repaired ? " fifa.fat was rebuilt for zdata_04.big; the game is consistent again."
                          : " " + Sentence(repaired.error().message) + " Tarvex tries again at its next start.";
    }
    Fail(message);
    return;
  }
  view_.SetStatus(kRestoreRebuildingText);
  stage_ = RestoreStage::Rebuilding;
}

void GameRestore::TickRebuilding() {
  auto rebuilt = run_->RebuildIndex();
  if (!rebuilt) {
    // The reason says what is back and that the next start rebuilds the
    // index.
    Fail("The restore has stopped: " + Sentence(AfterColon(rebuilt.error().message)));
    return;
  }
  Finish();
  view_.SetStatus(kBootsRestoredText);
}

void GameRestore::Finish() {
  ports_.timers.Stop(kRestoreTimer);
  stage_ = RestoreStage::Idle;
  run_.reset();
  view_.SetWindowEnabled(true);
  // The archive and the texture files changed: the slots show them as
  // they are now.
  setup_.workspace->RedrawSlots();
}

void GameRestore::Fail(const std::string& message) {
  Finish();
  view_.SetStatus(kRestoreFailedText);
  // The run logged its own error; the message may say more (a repair).
  log_.Line("message: " + message);
  Error(message);
}

}  // namespace tarvex
