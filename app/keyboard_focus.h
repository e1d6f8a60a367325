// The main window's keyboard and focus model: the Tab order, the arrow keys
// over the page of slots, Space and Enter acting once when they are let go,
// and the control to give the focus back to after a message box or another
// program. It owns no control; what a key runs goes to its actions.
#pragma once

#include <functional>
#include <optional>

#include "app/main_view.h"

namespace tarvex {

struct KeyActions {
  std::function<void(int command)> runCommand;  // a focused command button's click
  std::function<void(int slot)> pickSlot;       // the focused slot's click
  std::function<void(int link)> openLink;       // a link's click (kRootLink ...)
};

class KeyboardFocus {
 public:
  explicit KeyboardFocus(KeyActions actions);

  // Tab and Shift+Tab move through kTabOrder (from the window itself to the
  // first or last control); the arrow keys move between the page's slots
  // (seven to a row). Space or Enter on a focused command runs it as a
  // click does, and on the focused slot picks its texture as a click does:
  // once, when the key that was pressed there is released. The keyboard's
  // repeats of a held key, and a release whose press went elsewhere (to a
  // message box that it answered), do nothing. On the row of links Left
  // and Right move between the links, and Space or Enter opens the focused
  // one as a click does. Help (F1) opens the guide, the "> Help" link,
  // wherever the focus is. Other keys are the controls' own.
  KeyOutcome OnKey(Focus focused, Key key, bool shift, KeyStroke stroke);
  // A control took the focus.
  void OnFocus(Focus control);

  // The slot that has the focus when the page of slots has it.
  int focusedSlot() const { return focusedSlot_; }
  // The link (kRootLink ...) that has the focus when the row of links has it.
  int focusedLink() const { return focusedLink_; }
  // The control that had the focus when the window was left (the boot list
  // before any had it).
  Focus FocusToRestore() const { return lastFocus_ == Focus::None ? Focus::BootList : lastFocus_; }

 private:
  KeyOutcome Tab(Focus focused, bool shift);
  KeyOutcome Arrow(Focus focused, Key key, KeyStroke stroke);

  KeyActions actions_;
  Focus lastFocus_ = Focus::None;
  int focusedSlot_ = 0;
  int focusedLink_ = 0;  // an index of kLinkLabels
  // The Space or Enter pressed on a command or slot and not yet released.
  struct HeldKey {
    Focus focus;
    Key key;
  };
  std::optional<HeldKey> held_;
};

}  // namespace tarvex
