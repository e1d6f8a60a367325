#include "app/keyboard_focus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// The model with its actions written down as "command N", "slot N" and
// "link N".
struct Keys {
  std::vector<std::string> acted;
  KeyboardFocus keys{{[this](int command) { acted.push_back("command " + std::to_string(command)); },
                      [this](int slot) { acted.push_back("slot " + std::to_string(slot)); },
                      [this](int link) { acted.push_back("link " + std::to_string(link)); }}};

  KeyOutcome Key(Focus focus, tarvex::Key key, KeyStroke stroke, bool shift = false) {
    return keys.OnKey(focus, key, shift, stroke);
  }
  // A key pressed and let go on `focus`, with `repeats` auto-repeats between.
  KeyOutcome Stroke(Focus focus, tarvex::Key key, int repeats = 0) {
    const KeyOutcome o = Key(focus, key, KeyStroke::Press);
    for (int i = 0; i < repeats; ++i) Key(focus, key, KeyStroke::Repeat);
    Key(focus, key, KeyStroke::Release);
    return o;
  }
};

std::string Command(int id) { return "command " + std::to_string(id); }

TEST(KeyboardFocus, TabMovesInReadingOrderAndWraps) {
  Keys k;
  const std::vector<Focus> order{Focus::BootList, Focus::Slots, Focus::From,   Focus::To,     Focus::Add,
                                 Focus::Reset,    Focus::Clear, Focus::Import, Focus::View,   Focus::BootId,
                                 Focus::Names,    Focus::Search, Focus::Results, Focus::Links};
  Focus at = Focus::None;  // the window itself
  for (std::size_t i = 0; i <= order.size(); ++i) {
    const KeyOutcome o = k.Key(at, Key::Tab, KeyStroke::Press);
    EXPECT_EQ(o, (KeyOutcome{true, order[i % order.size()]})) << i;
    at = o.moveTo;
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    const KeyOutcome o = k.Key(at, Key::Tab, KeyStroke::Press, true);
    EXPECT_EQ(o.moveTo, order[i]) << i;
    at = o.moveTo;
  }
  EXPECT_EQ(k.Key(Focus::BootList, Key::Tab, KeyStroke::Press, true).moveTo, Focus::Links);
  EXPECT_EQ(k.Key(Focus::None, Key::Tab, KeyStroke::Press, true).moveTo, Focus::Links);
  // Its release is the focused control's; Tab never runs anything.
  EXPECT_FALSE(k.Key(Focus::Add, Key::Tab, KeyStroke::Release).handled);
  EXPECT_TRUE(k.acted.empty());
}

// The row of links is one Tab stop: the arrows go along it (> Root first,
// the focus staying at its ends), Space or Enter opens the focused link;
// F1 opens the guide wherever the focus is.
TEST(KeyboardFocus, TheLinkRowTakesTheArrowsAndF1OpensTheGuide) {
  Keys k;
  EXPECT_EQ(k.Key(Focus::Results, Key::Tab, KeyStroke::Press).moveTo, Focus::Links);
  EXPECT_EQ(k.keys.focusedLink(), 0);
  EXPECT_EQ(k.Stroke(Focus::Links, Key::Left), (KeyOutcome{true, Focus::Links}));
  EXPECT_EQ(k.keys.focusedLink(), 0);
  k.Stroke(Focus::Links, Key::Right);
  k.Stroke(Focus::Links, Key::Right);
  EXPECT_EQ(kLinkLabels[static_cast<std::size_t>(k.keys.focusedLink())].caption, std::string("> Help"));
  k.Stroke(Focus::Links, Key::Enter);
  for (int i = 0; i < 10; ++i) k.Stroke(Focus::Links, Key::Right);
  EXPECT_EQ(k.keys.focusedLink(), kLinkCount - 1);
  k.Stroke(Focus::Links, Key::Space);
  EXPECT_EQ(k.Stroke(Focus::Slots, Key::Help, 2), (KeyOutcome{true, Focus::None}));
  EXPECT_EQ(k.acted, (std::vector<std::string>{"link " + std::to_string(kHelpLink), "link " + std::to_string(kAboutLink),
                                               "link " + std::to_string(kHelpLink)}));
}

TEST(KeyboardFocus, SpaceOrEnterOnACommandRunsIt) {
  Keys k;
  EXPECT_EQ(k.Stroke(Focus::Add, Key::Space), (KeyOutcome{true, Focus::None}));
  k.Stroke(Focus::Clear, Key::Enter);
  k.Stroke(Focus::Import, Key::Enter);
  k.Stroke(Focus::View, Key::Space);
  k.Stroke(Focus::BootId, Key::Enter);
  k.Stroke(Focus::Reset, Key::Space);
  EXPECT_EQ(k.acted, (std::vector<std::string>{Command(kAddButton), Command(kClearButton), Command(kImportButton),
                                               Command(kViewButton), Command(kBootIdButton), Command(kResetButton)}));
  // Elsewhere the keys are the controls' own: Enter searches in the search
  // field, Space types a blank, the arrows move in the lists.
  k.acted.clear();
  for (Focus f : {Focus::None, Focus::BootList, Focus::From, Focus::Names, Focus::Search, Focus::Results}) {
    for (tarvex::Key key : {Key::Space, Key::Enter, Key::Left, Key::Right, Key::Up, Key::Down})
      for (KeyStroke s : {KeyStroke::Press, KeyStroke::Repeat, KeyStroke::Release})
        EXPECT_FALSE(k.Key(f, key, s).handled);
  }
  // Nor are the arrows a command button's.
  EXPECT_FALSE(k.Key(Focus::Add, Key::Down, KeyStroke::Press).handled);
  EXPECT_TRUE(k.acted.empty());
}

// A held Space or Enter acts once, when it is let go; the keyboard's
// repeats run nothing and cannot answer the confirmation that the command
// asks for.
TEST(KeyboardFocus, AHeldKeyActsOnceOnItsRelease) {
  Keys k;
  EXPECT_TRUE(k.Key(Focus::Add, Key::Space, KeyStroke::Press).handled);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(k.Key(Focus::Add, Key::Space, KeyStroke::Repeat).handled);
  EXPECT_TRUE(k.acted.empty());  // nothing yet
  EXPECT_TRUE(k.Key(Focus::Add, Key::Space, KeyStroke::Release).handled);
  EXPECT_EQ(k.acted, std::vector<std::string>{Command(kAddButton)});

  k.Stroke(Focus::Import, Key::Enter, 15);
  EXPECT_EQ(k.acted.size(), 2u);

  // A release whose press went elsewhere runs nothing: the press that
  // answered a message box, a press on another command, or one before Tab.
  struct Case {
    const char* name;
    std::function<void(Keys&)> before;
    Focus released;
    tarvex::Key key;
  } cases[] = {
      {"no press", [](Keys&) {}, Focus::Import, Key::Enter},
      {"pressed on RESET, focus moved to ADD",
       [](Keys& g) {
         g.Key(Focus::Reset, Key::Space, KeyStroke::Press);
         g.keys.OnFocus(Focus::Add);
       },
       Focus::Add, Key::Space},
      {"pressed on RESET, released on ADD", [](Keys& g) { g.Key(Focus::Reset, Key::Space, KeyStroke::Press); },
       Focus::Add, Key::Space},
      {"another key", [](Keys& g) { g.Key(Focus::Clear, Key::Enter, KeyStroke::Press); }, Focus::Clear, Key::Space},
      {"Tab between",
       [](Keys& g) {
         g.Key(Focus::Clear, Key::Enter, KeyStroke::Press);
         g.Key(Focus::Clear, Key::Tab, KeyStroke::Press);
       },
       Focus::Clear, Key::Enter},
      {"an arrow moved the slot",
       [](Keys& g) {
         g.Key(Focus::Slots, Key::Enter, KeyStroke::Press);
         g.Key(Focus::Slots, Key::Right, KeyStroke::Press);
       },
       Focus::Slots, Key::Enter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keys fresh;
    c.before(fresh);
    EXPECT_TRUE(fresh.Key(c.released, c.key, KeyStroke::Release).handled);
    EXPECT_TRUE(fresh.acted.empty());
  }
  // Focus coming back to where the key went down keeps it: the release acts.
  Keys back;
  back.Key(Focus::Clear, Key::Space, KeyStroke::Press);
  back.keys.OnFocus(Focus::Clear);
  back.Key(Focus::Clear, Key::Space, KeyStroke::Release);
  EXPECT_EQ(back.acted, std::vector<std::string>{Command(kClearButton)});
}

TEST(KeyboardFocus, ArrowsMoveOverThePageAndEnterPicks) {
  Keys k;
  EXPECT_EQ(k.Key(Focus::BootList, Key::Tab, KeyStroke::Press), (KeyOutcome{true, Focus::Slots}));
  EXPECT_EQ(k.keys.focusedSlot(), 0);
  struct Case {
    tarvex::Key key;
    int to;
  } walk[] = {
      {Key::Left, 0},  {Key::Up, 0},     {Key::Right, 1},  {Key::Down, 8},   {Key::Right, 9},  {Key::Right, 10},
      {Key::Right, 11}, {Key::Right, 12}, {Key::Right, 13}, {Key::Right, 13},  // the row ends at its 7th slot
      {Key::Down, 20}, {Key::Down, 27}, {Key::Down, 34},  {Key::Down, 34},  {Key::Right, 34}, {Key::Left, 33},
      {Key::Up, 26},   {Key::Left, 25}, {Key::Left, 24},  {Key::Left, 23},  {Key::Left, 22},  {Key::Left, 21},
      {Key::Left, 21},  // nor does it go back past its first
  };
  for (const auto& step : walk) {
    EXPECT_EQ(k.Key(Focus::Slots, step.key, KeyStroke::Press), (KeyOutcome{true, Focus::Slots}));
    EXPECT_EQ(k.keys.focusedSlot(), step.to);
  }
  // The arrows' repeats move too; their releases are ours and move nothing.
  EXPECT_EQ(k.Key(Focus::Slots, Key::Up, KeyStroke::Repeat), (KeyOutcome{true, Focus::Slots}));
  EXPECT_EQ(k.Key(Focus::Slots, Key::Up, KeyStroke::Release), (KeyOutcome{true, Focus::None}));
  for (int i = 0; i < 4; ++i) k.Key(Focus::Slots, Key::Right, KeyStroke::Press);
  ASSERT_EQ(k.keys.focusedSlot(), 18);
  // Enter held on the slot picks it once, as a click does; Space too.
  k.Stroke(Focus::Slots, Key::Enter, 10);
  k.Stroke(Focus::Slots, Key::Space);
  EXPECT_EQ(k.acted, (std::vector<std::string>{"slot 18", "slot 18"}));
  // The page's slot keeps the focus when the window gives it back.
  k.keys.OnFocus(Focus::Slots);
  EXPECT_EQ(k.keys.FocusToRestore(), Focus::Slots);
  EXPECT_EQ(k.keys.focusedSlot(), 18);
}

TEST(KeyboardFocus, TheFocusToRestoreIsTheLastControlThatHadIt) {
  Keys k;
  EXPECT_EQ(k.keys.FocusToRestore(), Focus::BootList);  // before any control had it
  k.keys.OnFocus(Focus::Search);
  EXPECT_EQ(k.keys.FocusToRestore(), Focus::Search);
  k.keys.OnFocus(Focus::To);
  EXPECT_EQ(k.keys.FocusToRestore(), Focus::To);
  // The window itself taking it leaves the boot list to come back to.
  k.keys.OnFocus(Focus::None);
  EXPECT_EQ(k.keys.FocusToRestore(), Focus::BootList);
}

}  // namespace
}  // namespace tarvex
