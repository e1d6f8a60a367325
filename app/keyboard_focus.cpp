/*
 * Turns each key event into a KeyOutcome: whether the key was handled and which control, if any,
 * takes the focus. OnKey passes Tab and the arrows to their own methods and deals with Help, Space
 * and Enter itself. Those last two share held_: a press sets it, and only a release of the same
 * key on the same control uses it up and runs the action. Tab, an arrow that moves, or OnFocus for
 * another control clears it first.
 */
#include "app/keyboard_focus.h"

#include <algorithm>
#include <utility>

namespace tarvex {

KeyboardFocus::KeyboardFocus(KeyActions actions) : actions_(std::move(actions)) {}

KeyOutcome KeyboardFocus::OnKey(Focus focused, Key key, bool shift, KeyStroke stroke) {
  if (key == Key::Tab) {
    if (stroke == KeyStroke::Release) return {};
    return Tab(focused, shift);
  }
  if (key == Key::Help) {
    if (stroke == KeyStroke::Press) actions_.openLink(kHelpLink);
    return {true, Focus::None};
  }
  if (key != Key::Space && key != Key::Enter) return Arrow(focused, key, stroke);
  const int command = CommandOfFocus(focused);
  // A negative command means the control has none; the key is then left to the control, except on
  // the slots and links.
  if (command < 0 && focused != Focus::Slots && focused != Focus::Links) return {};
  switch (stroke) {
    case KeyStroke::Press: held_ = HeldKey{focused, key}; break;
    case KeyStroke::Repeat: break;
    case KeyStroke::Release: {
      const bool pressedHere = held_ && held_->focus == focused && held_->key == key;
      if (!pressedHere) break;
      // Cleared before the action runs, so a further release during it finds no press to act on.
      held_.reset();
      if (focused == Focus::Slots)
        actions_.pickSlot(focusedSlot_);
      else if (focused == Focus::Links)
        actions_.openLink(kLinkLabels[static_cast<std::size_t>(focusedLink_)].link);
      else
        actions_.runCommand(command);
      break;
    }
  }
  return {true, Focus::None};
}

KeyOutcome KeyboardFocus::Tab(Focus focused, bool shift) {
  held_.reset();
  const auto at = std::find(kTabOrder.begin(), kTabOrder.end(), focused);
  const int n = static_cast<int>(kTabOrder.size());
  int next;
  // Adding n - 1 steps back without a negative remainder: with 14 stops, Shift+Tab from 0 gives
  // 13.
  if (at == kTabOrder.end())
    next = shift ? n - 1 : 0;
  else
    next = (static_cast<int>(at - kTabOrder.begin()) + (shift ? n - 1 : 1)) % n;
  return {true, kTabOrder[static_cast<std::size_t>(next)]};
}

// On the page of slots an arrow key moves to the neighbouring slot; at the
// page's edges the focus stays where it is.
KeyOutcome KeyboardFocus::Arrow(Focus focused, Key key, KeyStroke stroke) {
  if (focused == Focus::Links) {
    // Along the row; at its ends the focus stays.
    if (stroke == KeyStroke::Release) return {true, Focus::None};
    const int next = focusedLink_ + (key == Key::Left ? -1 : key == Key::Right ? 1 : 0);
    if (next >= 0 && next < kLinkCount && next != focusedLink_) {
      focusedLink_ = next;
      held_.reset();
    }
    return {true, Focus::Links};
  }
  if (focused != Focus::Slots) return {};
  if (stroke == KeyStroke::Release) return {true, Focus::None};
  const int column = focusedSlot_ % kSlotColumns;
  int next = focusedSlot_;
  switch (key) {
    case Key::Left: next = column > 0 ? next - 1 : next; break;
    case Key::Right: next = column < kSlotColumns - 1 ? next + 1 : next; break;
    case Key::Up: next -= kSlotColumns; break;
    case Key::Down: next += kSlotColumns; break;
    default: break;
  }
  // Left and Right were held within their row above; this catches Up and Down, such as slot 3
  // going up to -4.
  if (next >= 0 && next < kSlotCount && next != focusedSlot_) {
    focusedSlot_ = next;
    held_.reset();
  }
  return {true, Focus::Slots};
}

void KeyboardFocus::OnFocus(Focus control) {
  if (held_ && held_->focus != control) held_.reset();
  lastFocus_ = control;
}

}  // namespace tarvex
