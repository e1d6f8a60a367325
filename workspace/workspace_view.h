// What the boot workspace needs from the main window: the boot list,
// the FROM and TO fields, and the 35 slots with their labels.
//
// The window code forwards its events to Workspace (selection changes,
// slot clicks, typed characters through FilterKey) and draws what these
// calls say. None of these calls may call back into the controller.
#pragma once

#include <string>
#include <vector>

#include "platform/pictures.h"

namespace tarvex {

class WorkspaceView {
 public:
  virtual ~WorkspaceView() = default;

  // Replaces every entry of the boot list, in order.
  virtual void SetBootList(const std::vector<std::string>& entries) = 0;
  // Selects one entry (-1: none) without raising a selection event.
  virtual void SelectBoot(int position) = 0;

  // The texts of the FROM and TO fields.
  virtual std::string FromText() = 0;
  virtual std::string ToText() = 0;

  // Clears slot i's picture area to its background colour; a slot that
  // showed the game's texture loses its mark and gets back the tooltip
  // "Click to load the texture".
  virtual void ClearSlot(int slot) = 0;
  // Draws the picture into the whole inner area of slot i, scaled to fit
  // both ways, fully opaque, alpha-blended over the background, with smooth
  // (halftone) stretching. What is drawn stays until the slot is cleared.
  virtual void DrawSlot(int slot, const PictureRef& picture) = 0;
  // Draws the texture the game has now for slot i's boot as DrawSlot does,
  // marked so that it cannot be taken for a picked texture (dimmed, a frame
  // and an "in game" tag), and gives the slot the tooltip `tooltip`.
  virtual void DrawGameTexture(int slot, const PictureRef& picture, const std::string& tooltip) = 0;
  // Draws a picked texture as DrawSlot does, with a small tag `tag` in the
  // style of the "in game" tag (not dimmed), and gives the slot the tooltip
  // `tooltip`; ClearSlot takes both away.
  virtual void DrawTaggedSlot(int slot, const PictureRef& picture, const std::string& tag,
                              const std::string& tooltip) = 0;
  // Sets slot i's number label; from the first call on the label is
  // yellow RGB(255, 255, 0) and bold (before it, it reads "00" plainly).
  virtual void SetSlotLabel(int slot, const std::string& text) = 0;
};

}  // namespace tarvex
