/*
 * Shows the popup menu of one slot and carries out the item picked. OnSlotMenu works out from the
 * workspace and the files on disk which items to enable, then hands the pick to one private
 * method. Removing or saving one texture is done before it returns, and a failure is told in an
 * error box. A restore and the saving of all boots are only started here, on the run driver. The
 * workspace and driver pointers must be set before the first menu.
 */
#include "app/slot_menu.h"

#include "base/message_text.h"
#include "recovery/originals.h"
#include "runs/boot_export.h"
#include "runs/export_run.h"
#include "runs/restore_run.h"
#include "workspace/intake.h"
#include "workspace/slot_layout.h"

namespace tarvex {

namespace {

// Positions in the items list of OnSlotMenu, so both must change together: a pick of 3 is the
// fourth item and saves one texture.
enum MenuItemIndex { kRemoveIndex = 0, kRestoreBootIndex = 1, kRestoreAllIndex = 2, kSaveTextureIndex = 3, kSaveAllIndex = 4 };

// Where a menu opened from the keyboard shows: over the middle of its slot.
WindowPoint SlotMiddle(int slot) {
  // The slot must already be in range, as OnSlotMenu checks. Halves round down: a picture at x 100
  // and 65 wide gives 132.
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

std::string TextureNotRemovedText(const std::string& boot, const Error& error) {
  // Empty when the kind of error has no advice; the text then ends at the full stop, with no
  // trailing space.
  const std::string advice = WriteRefusedAdvice(error.kind);
  return "The picked texture of boot " + boot + " was not removed: " + WithFullStop(error.message) +
         (advice.empty() ? "" : " " + advice);
}

std::string SaveTextureTitle(const std::string& boot) { return "Save the game's texture of boot " + boot; }

std::string GameTextureNotSavedText(const std::string& boot, const Error& error) {
  return "The game's texture of boot " + boot + " was not saved: " + WithFullStop(error.message);
}

SlotMenu::SlotMenu(SlotMenuPorts ports, SlotMenuSetup setup) : ports_(ports), setup_(std::move(setup)) {}

bool SlotMenu::Ask(const std::string& question) {
  return ports_.dialogs.Message(question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void SlotMenu::OnSlotMenu(int slot, std::optional<WindowPoint> at) {
  if (slot < 0 || slot >= kSlotCount || setup_.runs->Busy()) return;
  Workspace& workspace = *setup_.workspace;
  const std::string boot = workspace.BootOfSlot(slot);
  // Read anew for each menu, because a run since the last one may have changed what is kept.
  const KeptState kept = ReadKeptState(ports_.fs, setup_.paths);
  const std::vector<MenuItem> items{
      {kRemoveTextureItem, workspace.HasTexture(boot)},
      {kRestoreBootItem, !boot.empty() && kept.HasOriginal(boot)},
      {kRestoreAllItem, !kept.Empty()},
      {kSaveTextureItem, !boot.empty() && GameHasBoot(ports_.fs, setup_.paths.ArchivePath(), boot)},
      {kSaveAllItem, true},
  };
  const int picked = ports_.menus.Show(items, at ? *at : SlotMiddle(slot));
  // A pick of a disabled item cannot come from the menu; it does nothing.
  if (picked < 0 || picked >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(picked)].enabled)
    return;
  switch (picked) {
    case kRemoveIndex:
      if (Ask(ConfirmRemoveText(boot))) RemoveTexture(boot);
      break;
    // The boot is not empty here, since the item is disabled for a slot without one.
    case kRestoreBootIndex: AskRestore({boot}, ConfirmRestoreText(boot)); break;
    case kRestoreAllIndex: AskRestore({}, kConfirmRestoreAllText); break;
    case kSaveTextureIndex: SaveTexture(boot); break;
    case kSaveAllIndex: SaveAll(); break;
    default: break;
  }
}

void SlotMenu::RemoveTexture(const std::string& boot) {
  if (Status removed = setup_.workspace->RemoveTexture(boot); !removed)
    ports_.dialogs.Message(TextureNotRemovedText(boot, removed.error()), MessageIcon::Error, MessageButtons::Ok);
}

void SlotMenu::AskRestore(std::vector<std::string> boots, const std::string& question) {
  if (!Ask(question)) return;
  // The files the restore needs may have gone while the question was open.
  if (setup_.checkInstallation && !setup_.checkInstallation()) return;
  StartRestore(*setup_.runs, std::move(boots));
}

void SlotMenu::SaveTexture(const std::string& boot) {
  const auto path = ports_.dialogs.SaveFile(SaveTextureTitle(boot), {{kPngFilterName, "*.png"}}, TextureName(boot));
  if (!path) return;
  // The picture comes from the archive, so a picked texture of the same boot does not change what
  // is saved.
  if (Status saved = SaveBootPicture(ports_.fs, setup_.paths.ArchivePath(), boot, *path); !saved)
    ports_.dialogs.Message(GameTextureNotSavedText(boot, saved.error()), MessageIcon::Error, MessageButtons::Ok);
}

void SlotMenu::SaveAll() {
  const auto folder = ports_.dialogs.PickFolder(kSaveAllTitle);
  if (!folder) return;
  // Checked after the dialog, which may have stayed open for long; when no check is set, the
  // export goes on.
  if (setup_.checkInstallation && !setup_.checkInstallation()) return;
  StartExport(*setup_.runs, BootExportSetup{setup_.paths.ArchivePath(), *folder, {}, false, BootNumberOf},
              PicturesThere::Ask);
}

}  // namespace tarvex
