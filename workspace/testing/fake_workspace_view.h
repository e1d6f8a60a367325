// A WorkspaceView for tests: keeps what the window would show.
#pragma once

#include <array>

#include "workspace/slot_layout.h"
#include "workspace/workspace_view.h"

namespace tarvex {

// Stands in for the window by recording in public fields what it is told to show, so a test can
// read them back after driving the code under test. The draw calls fill the per-slot arrays and
// ClearSlot empties them, except for the labels, which change only through SetSlotLabel. Tests
// write fromText and toText themselves to play the user's typing.
class FakeWorkspaceView final : public WorkspaceView {
 public:
  std::vector<std::string> list;
  int selectedRow = -1;
  std::string fromText = "1", toText = "101";
  std::array<PictureRef, kSlotCount> slots{};  // what each slot shows, null when blank
  std::array<std::string, kSlotCount> labels;
  std::array<std::string, kSlotCount> gameTooltips;  // set while a slot shows the game's texture
  std::array<std::string, kSlotCount> tags;          // set while a slot shows a tagged texture
  std::array<std::string, kSlotCount> tagTooltips;
  // Counts DrawSlot and, through it, DrawTaggedSlot; DrawGameTexture leaves it alone.
  int draws = 0;

  FakeWorkspaceView() { labels.fill("00"); }

  void SetBootList(const std::vector<std::string>& entries) override { list = entries; }
  void SelectBoot(int position) override { selectedRow = position; }
  std::string FromText() override { return fromText; }
  std::string ToText() override { return toText; }
  // A draw call doesn't wipe what another kind of draw left, so a slot needs clearing before it
  // changes kind, or an old tag stays beside a game tooltip.
  void ClearSlot(int slot) override {
    // A negative slot turns into a huge index, so at() throws for it as it does for one past the
    // end.
    slots.at(static_cast<std::size_t>(slot)) = nullptr;
    gameTooltips.at(static_cast<std::size_t>(slot)).clear();
    tags.at(static_cast<std::size_t>(slot)).clear();
    tagTooltips.at(static_cast<std::size_t>(slot)).clear();
  }
  void DrawSlot(int slot, const PictureRef& picture) override {
    slots.at(static_cast<std::size_t>(slot)) = picture;
    ++draws;
  }
  void DrawGameTexture(int slot, const PictureRef& picture, const std::string& tooltip) override {
    slots.at(static_cast<std::size_t>(slot)) = picture;
    gameTooltips.at(static_cast<std::size_t>(slot)) = tooltip;
  }
  void DrawTaggedSlot(int slot, const PictureRef& picture, const std::string& tag, const std::string& tooltip) override {
    DrawSlot(slot, picture);
    tags.at(static_cast<std::size_t>(slot)) = tag;
    tagTooltips.at(static_cast<std::size_t>(slot)) = tooltip;
  }
  void SetSlotLabel(int slot, const std::string& text) override { labels.at(static_cast<std::size_t>(slot)) = text; }
};

}  // namespace tarvex
