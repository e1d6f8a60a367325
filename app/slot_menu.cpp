#include "app/slot_menu.h"

#include "base/message_text.h"
#include "recovery/originals.h"
#include "runs/restore_run.h"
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

std::string TextureNotRemovedText(const std::string& boot, const Error& error) {
  const std::string advice = WriteRefusedAdvice(error.kind);
  return "The picked texture of boot " + boot + " was not removed: " + WithFullStop(error.message) +
         (advice.empty() ? "" : " " + advice);
}

SlotMenu::SlotMenu(SlotMenuPorts ports, SlotMenuSetup setup) : ports_(ports), setup_(std::move(setup)) {}

bool SlotMenu::Ask(const std::string& question) {
  return ports_.dialogs.Message(question, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void SlotMenu::OnSlotMenu(int slot, std::optional<WindowPoint> at) {
  if (slot < 0 || slot >= kSlotCount || setup_.runs->Busy()) return;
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
    case kRestoreBootIndex: AskRestore({boot}, ConfirmRestoreText(boot)); break;
    case kRestoreAllIndex: AskRestore({}, kConfirmRestoreAllText); break;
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

}  // namespace tarvex
