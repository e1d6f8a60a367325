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

void GameRestore::LogStage(const char* stage, const std::string& outcome) {
  log_.Line(std::string("stage \"") + stage + "\" " + std::to_string(ports_.clock.NowMs() - stageStart_) + " ms: " +
            outcome);
  stageStart_ = ports_.clock.NowMs();
}

bool GameRestore::Ask(const std::string& question) {
  return ports_.dialogs.Message(question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void GameRestore::Error(const std::string& message) {
  ports_.dialogs.Message(message, MessageIcon::Error, MessageButtons::Ok);
}

void GameRestore::RepairAtStartUp() {
  if (!ImportRecordPresent(ports_.fs, setup_.paths)) return;
  log_.Begin("repair at start-up");
  stageStart_ = ports_.clock.NowMs();
  auto repaired = RepairInterruptedImport(ports_.fs, setup_.paths);
  std::string message;
  if (!repaired) {
    // Says which run it was, when the record tells.
    std::string operation = "import";
    if (auto text = ports_.fs.ReadFile(setup_.paths.RecordPath()))
      if (auto record = ParseImportRecord(std::string(text->begin(), text->end()))) operation = record->operation;
    message = "The last " + operation + " did not finish, and fifa.fat could not be rebuilt for zdata_04.big: " +
              repaired.error().message + ". Close FIFA 10 and any archive viewer, then start Tarvex again.";
    LogStage(kRestoreRebuildingText, "failed");
  } else if (*repaired) {
    message = (*repaired)->message;
    LogStage(kRestoreRebuildingText, "done");
  } else {
    return;  // the record went in between
  }
  log_.Line("message: " + message);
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
  std::string what = "restore";
  for (const std::string& boot : boots) what += " " + boot;
  log_.Begin(boots.empty() ? what + " all" : what);
  stageStart_ = ports_.clock.NowMs();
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
    LogStage(kRestoringBootsText, "failed: " + stored.error().message);
    std::string message = "The restore has stopped: " + stored.error().message + ".";
    // The archive may have been changed before the step stopped: its index
    // is rebuilt now, as at the next start.
    if (ImportRecordPresent(ports_.fs, setup_.paths)) {
      auto repaired = RepairInterruptedImport(ports_.fs, setup_.paths);
      message += repaired ? " fifa.fat was rebuilt for zdata_04.big; the game is consistent again."
                          : " fifa.fat could not be rebuilt (" + repaired.error().message +
                                "); Tarvex rebuilds it at its next start.";
    } else {
      message += " Nothing in the game was changed.";
    }
    Fail(message);
    return;
  }
  LogStage(kRestoringBootsText, "done");
  for (const RestoredBoot& boot : run_->planned()) log_.Line(DescribeRestored(boot));
  view_.SetStatus(kRestoreRebuildingText);
  stage_ = RestoreStage::Rebuilding;
}

void GameRestore::TickRebuilding() {
  auto rebuilt = run_->RebuildIndex();
  LogStage(kRestoreRebuildingText, rebuilt ? "done" : "failed: " + rebuilt.error().message);
  if (!rebuilt) {
    Fail("The restore has stopped: the game's own boots are back in zdata_04.big, but fifa.fat was not rebuilt: " +
         rebuilt.error().message + ". Tarvex rebuilds it at its next start; restore again to finish.");
    return;
  }
  Finish();
  view_.SetStatus(kBootsRestoredText);
  log_.Line(std::string("shown: ") + kBootsRestoredText);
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
  log_.Line(std::string("shown: ") + kRestoreFailedText + "; message: " + message);
  Error(message);
}

}  // namespace tarvex
