// What the main window controller MainController needs from the window: the image
// buttons' pictures, the link labels' colours, the window drag, minimising
// and ending the program.
//
// The window code forwards its events to MainController (main_controller.h) and does what
// these calls say; none of them may call back into the controller.
#pragma once

#include <array>

#include "app/layout.h"

namespace tarvex {

enum class ButtonPicture { Normal, Hover };

// The main window's input controls that take the keyboard focus; None is
// the window itself. Slots is the page of texture slots, one of which has
// the focus (MainController::focusedSlot).
enum class Focus {
  None, BootList, Slots, From, To, Add, Reset, Clear, Import, View, BootId, Names, Search, Results, Links
};

// The order Tab moves through them: the boot list and its page of slots,
// then down the left column, then the row of links (> Root to > About,
// the arrows moving along it).
inline constexpr std::array<Focus, 14> kTabOrder{Focus::BootList, Focus::Slots,  Focus::From,   Focus::To,
                                                 Focus::Add,      Focus::Reset,  Focus::Clear,  Focus::Import,
                                                 Focus::View,     Focus::BootId, Focus::Names,  Focus::Search,
                                                 Focus::Results,  Focus::Links};

// The command buttons that take the keyboard focus, with their command ids.
struct FocusableCommand {
  Focus focus;
  int command;
};
inline constexpr std::array<FocusableCommand, 6> kFocusableCommands{{{Focus::Add, kAddButton},
                                                                     {Focus::Reset, kResetButton},
                                                                     {Focus::Clear, kClearButton},
                                                                     {Focus::Import, kImportButton},
                                                                     {Focus::View, kViewButton},
                                                                     {Focus::BootId, kBootIdButton}}};

// The focus of a command button, or None for a button that takes none.
constexpr Focus FocusOfCommand(int command) {
  for (const auto& c : kFocusableCommands)
    if (c.command == command) return c.focus;
  return Focus::None;
}

// The command of a focused command button, or -1.
constexpr int CommandOfFocus(Focus focus) {
  for (const auto& c : kFocusableCommands)
    if (c.focus == focus) return c.command;
  return -1;
}

// Keys the window hands to the controller before the focused control sees
// them.
enum class Key { Tab, Space, Enter, Left, Right, Up, Down, Help };

// A key's first press, the keyboard's auto-repeat while it is held, and
// its release.
enum class KeyStroke { Press, Repeat, Release };

// What became of such a key: `handled` keys go no further; `moveTo`, when
// not None, is the control that takes the focus.
struct KeyOutcome {
  bool handled = false;
  Focus moveTo = Focus::None;
  bool operator==(const KeyOutcome&) const = default;
};

class MainView {
 public:
  virtual ~MainView() = default;
  // Shows the normal or hover picture of image button `id`.
  virtual void ShowButtonPicture(int id, ButtonPicture picture) = 0;
  virtual void SetLinkColour(int index, Rgb colour) = 0;
  // Lets the system move the window with the pointer as if its title bar
  // had been grabbed (ReleaseCapture, then WM_NCLBUTTONDOWN with HTCAPTION).
  virtual void StartWindowDrag() = 0;
  virtual void Minimise() = 0;
  // Ends the program at once: unloads the main window (which releases the
  // picture decoder) and every other window, then quits.
  virtual void EndProgram() = 0;
};

}  // namespace tarvex
