/*
 * Drives both strips through timer ids and clicks, with an in-memory file system, a picture table
 * and recorders in place of the real window, timers and shell. No real time passes: a test calls
 * OnTimer for each tick and then looks at the strip's state and at what the recorders collected.
 * Scripted random answers make the picking order predictable, and one test repeats the cycle rule
 * with the clock-seeded source. Files must be added before Start if they are to belong to the
 * first cycle.
 */
#include "banners/banner_strip.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/game_files.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"

namespace tarvex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These constants are initialised from top to bottom and each builds on an earlier one, so their
// order matters. The root ends in a backslash, as BannerStrips expects.
const std::string kRoot = "C:\\Games\\FIFA 10\\";
const GameFiles kGame = GameFiles::OfGameRoot(kRoot);
const std::string kTool = kGame.ToolFolder();
const std::string kCom = kGame.LeftBannerFolder();
const std::string kAdv = kGame.RightBannerFolder();

// Keeps every call in order, so tests can check how often the view was called as well as the last
// values it got.
struct StripViewRecorder final : BannerStripView {
  struct Frame {
    PictureRef outgoing, incoming;
    int opacity;
  };
  std::vector<std::pair<int, int>> sizes;
  std::vector<bool> cursors;
  std::vector<Frame> frames;
  void SetSize(int w, int h) override { sizes.emplace_back(w, h); }
  void SetHandCursor(bool hand) override { cursors.push_back(hand); }
  void DrawFade(const PictureRef& o, const PictureRef& i, int opacity) override { frames.push_back({o, i, opacity}); }
};

// Answers from a script; an empty script answers 0.
struct ScriptedRandom final : RandomSource {
  std::deque<std::size_t> script;
  std::vector<std::size_t> asked;  // the n of every call
  // Notes n even when the script is empty, which lets tests see how many banners were left at each
  // draw. Scripted answers are passed on without a range check.
  std::size_t Below(std::size_t n) override {
    asked.push_back(n);
    if (script.empty()) return 0;
    std::size_t r = script.front();
    script.pop_front();
    return r;
  }
};

struct BannerStripsTest : ::testing::Test {
  MemoryFileSystem files;
  PictureTable pictures;
  TimerRecorder timers;
  ShellRecorder shell;
  ScriptedRandom random;
  StripViewRecorder leftView, rightView;
  // Declared last because it holds references to the members above, which must be built before it
  // and destroyed after it.
  BannerStrips strips{leftView, rightView, files, pictures, timers, shell, random, kRoot, kTool};

  // A banner file with a decodable picture of the given size.
  PictureRef Banner(const std::string& folder, const std::string& name, int w = 4, int h = 2) {
    // The file makes the banner appear in listings and the table entry makes it decodable; a test
    // wanting a broken picture adds the file alone.
    files.PutText(folder + name, "jpeg");
    return pictures.Add(folder + name, w, h);
  }
  void RunFade(BannerStrip& strip, int id) {
    // A fade needs 17 ticks; the limit of 100 keeps a fade that never ends from hanging the test.
    for (int i = 0; i < 100 && strip.fading(); ++i) strips.OnTimer(id);
  }
  // The banner the strip fades in, by file name.
  std::string Shown(BannerStrip& strip, const std::string& folder) {
    // Looks the incoming picture up by identity and cuts the folder off its path. The result is
    // empty when no table entry matches, as with a strip that has no picture yet.
    for (const auto& [path, pic] : pictures.pictures)
      if (pic == strip.incoming()) return path.substr(folder.size());
    return "";
  }
};

TEST(BannerListing, OnlyFilesEndingInJpgHiddenOnesIncluded) {
  MemoryFileSystem files;
  files.PutText(kCom + "b.jpg", "");
  files.Put(kCom + "hidden.JPG", {}, /*hidden=*/true);
  files.PutText(kCom + "a.jpeg", "");
  files.PutText(kCom + "c.jpg.txt", "");
  files.AddFolder(kCom + "folder.jpg");
  files.PutText(kCom + "sub\\inner.jpg", "");
  // The extension is matched without regard to case, so "hidden.JPG" counts, while "a.jpeg",
  // "c.jpg.txt", the folder and the file in a subfolder do not. Listing order is left open here.
  EXPECT_THAT(ListBanners(files, kCom), ::testing::UnorderedElementsAre("b.jpg", "hidden.JPG"));
  EXPECT_THAT(ListBanners(files, kRoot + "QUOR\\missing\\"), IsEmpty());
}

TEST_F(BannerStripsTest, StartSelectsTheFirstListedBannerAndStartsAllFourTimers) {
  Banner(kCom, "120`30`a.jpg");
  Banner(kCom, "140`40`b.jpg");
  strips.Start();
  // The right strip's fade timer runs too although its folder is empty, since Start begins the
  // fade before it looks for banners.
  EXPECT_EQ(timers.running, (std::map<int, unsigned>{{kTimerTCOM, 3000}, {kTimerTADV, 3000}, {kTimerTA, 1}, {kTimerTA2, 1}}));
  EXPECT_EQ(Shown(strips.left(), kCom), "120`30`a.jpg");
  EXPECT_THAT(strips.left().remaining(), ElementsAre("140`40`b.jpg"));
  EXPECT_THAT(leftView.sizes, ElementsAre(std::pair(120, 30)));
  EXPECT_THAT(leftView.cursors, IsEmpty());  // the left strip never changes its cursor
  EXPECT_TRUE(random.asked.empty());        // the first banner is not drawn by lot

  // An empty right folder: nothing selected, the strip keeps its first size.
  EXPECT_EQ(strips.right().incoming(), nullptr);
  EXPECT_THAT(rightView.sizes, IsEmpty());
  EXPECT_EQ(strips.right().width(), 350);
}

TEST_F(BannerStripsTest, EveryBannerOncePerCycleThenTheLastMayComeFirst) {
  Banner(kAdv, "1`1`a.jpg");
  Banner(kAdv, "1`1`b.jpg");
  Banner(kAdv, "1`1`c.jpg");
  // One answer for each of the five ticks below; Start takes the first listed banner without
  // drawing.
  random.script = {1, 0, /*next cycle*/ 2, 1, 0};
  strips.Start();  // a (first listed)
  std::vector<std::string> shown = {Shown(strips.right(), kAdv)};
  for (int tick = 0; tick < 5; ++tick) {
    strips.OnTimer(kTimerTADV);
    shown.push_back(Shown(strips.right(), kAdv));
  }
  // Cycle one: a, then c (position 1 of b,c), then b; the folder is listed
  // again right after b. Cycle two draws from a, b, c: c, b, a.
  EXPECT_THAT(shown, ElementsAre("1`1`a.jpg", "1`1`c.jpg", "1`1`b.jpg", "1`1`c.jpg", "1`1`b.jpg", "1`1`a.jpg"));
  // Start leaves two names, so the first cycle draws from 2 and then 1; after the new listing the
  // draws are from 3, 2 and 1.
  EXPECT_THAT(random.asked, ElementsAre(2, 1, 3, 2, 1));

  // The same with a real random source over many cycles: within every
  // cycle each banner comes exactly once.
  ManualClock clock;
  // Set before the random source is built, because the seed is taken in its constructor; a fixed
  // time gives the same sequence on each run.
  clock.now = 12345;
  ClockSeededRandom real(clock);
  StripViewRecorder v1, v2;
  BannerStrips others{v1, v2, files, pictures, timers, shell, real, kRoot, kTool};
  others.Start();
  // The banner chosen by Start already belongs to the first cycle, so it goes into the set before
  // any tick.
  std::set<PictureRef> cycle = {others.right().incoming()};
  int cycles = 0;
  for (int tick = 0; tick < 300; ++tick) {
    // Must be read before the tick, which removes a name. Three names remain only straight after a
    // new listing, as Start leaves two.
    bool newCycle = others.right().remaining().size() == 3;  // listed again at the end of the last cycle
    others.OnTimer(kTimerTADV);
    if (newCycle) {
      EXPECT_EQ(cycle.size(), 3u) << "tick " << tick;
      cycle.clear();
      ++cycles;
    }
    // insert reports false for a picture already in the set, which is how a repeat shows up.
    EXPECT_TRUE(cycle.insert(others.right().incoming()).second) << "repeat within a cycle at tick " << tick;
  }
  // The first cycle needs two more ticks after Start, so new cycles begin at ticks 2, 5, 8 and so
  // on up to 299, which makes 100.
  EXPECT_EQ(cycles, 100);
}

TEST_F(BannerStripsTest, EmptyFolderIsListedAgainAtEveryTickUntilBannersAppear) {
  Banner(kCom, "1`1`left.jpg");
  strips.Start();
  strips.OnTimer(kTimerTADV);
  strips.OnTimer(kTimerTADV);
  EXPECT_EQ(strips.right().incoming(), nullptr);
  EXPECT_EQ(pictures.decoded.size(), 1u);  // only the left banner was ever decoded

  Banner(kAdv, "1`1`late.jpg");
  // Rotation selects before it lists, so a tick that finds the list empty only fills it and the
  // banner has to wait for the next tick.
  strips.OnTimer(kTimerTADV);  // lists it
  EXPECT_EQ(strips.right().incoming(), nullptr);
  strips.OnTimer(kTimerTADV);  // shows it
  EXPECT_EQ(Shown(strips.right(), kAdv), "1`1`late.jpg");
  EXPECT_TRUE(strips.right().fading());
}

TEST_F(BannerStripsTest, FadeRunsSeventeenStepsThenTheIncomingBecomesTheOutgoing) {
  PictureRef first = Banner(kCom, "1`1`a.jpg");
  PictureRef second = Banner(kCom, "1`1`b.jpg");
  strips.Start();
  int fileAccesses = 0;
  // Hooked in after Start, so the listing done there is not counted and any access must come from
  // the fade.
  files.onAccess = [&](const std::string&, const std::string&) { ++fileAccesses; };
  const auto decodes = pictures.decoded.size();
  RunFade(strips.left(), kTimerTA);
  EXPECT_EQ(fileAccesses, 0);  // a fade step only draws
  EXPECT_EQ(pictures.decoded.size(), decodes);
  ASSERT_EQ(leftView.frames.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(leftView.frames[static_cast<std::size_t>(i)].opacity, 15 * (i + 1));
    EXPECT_EQ(leftView.frames[static_cast<std::size_t>(i)].outgoing, nullptr);  // fading in from the empty strip
    EXPECT_EQ(leftView.frames[static_cast<std::size_t>(i)].incoming, first);
  }
  EXPECT_FALSE(timers.IsRunning(kTimerTA));
  EXPECT_EQ(strips.left().outgoing(), first);
  EXPECT_EQ(strips.left().opacity(), 0);
  strips.OnTimer(kTimerTA);  // a tick queued before the stop changes nothing
  EXPECT_EQ(leftView.frames.size(), 17u);

  // The script is empty, so the draw answers 0, the position of the one banner left.
  strips.OnTimer(kTimerTCOM);
  EXPECT_TRUE(timers.IsRunning(kTimerTA));
  strips.OnTimer(kTimerTA);
  EXPECT_EQ(leftView.frames.back().outgoing, first);
  EXPECT_EQ(leftView.frames.back().incoming, second);
  EXPECT_EQ(leftView.frames.back().opacity, 15);
}

TEST_F(BannerStripsTest, RotationDuringAFadeRestartsItFromTheSameOutgoing) {
  PictureRef a = Banner(kCom, "1`1`a.jpg");
  PictureRef b = Banner(kCom, "1`1`b.jpg");
  PictureRef c = Banner(kCom, "1`1`c.jpg");
  strips.Start();
  RunFade(strips.left(), kTimerTA);
  strips.OnTimer(kTimerTCOM);  // b (position 0 of b, c)
  // Five steps bring the opacity to 75, well short of 255, so b never becomes the outgoing
  // picture.
  for (int i = 0; i < 5; ++i) strips.OnTimer(kTimerTA);
  strips.OnTimer(kTimerTCOM);  // c, before b finished fading in
  strips.OnTimer(kTimerTA);
  EXPECT_EQ(leftView.frames.back().outgoing, a);
  EXPECT_EQ(leftView.frames.back().incoming, c);
  // One step after the restart: the opacity was reset to 0 and did not go on from 75.
  EXPECT_EQ(leftView.frames.back().opacity, 15);
}

TEST_F(BannerStripsTest, UndecodablePictureKeepsThePreviousOneAtTheNewSize) {
  PictureRef good = Banner(kCom, "100`20`good.jpg");
  // With no entry in the picture table, decoding fails. The name still parses, to width 300 and no
  // height, so the height stays at 20.
  files.PutText(kCom + "300`abc`broken.jpg", "not a jpeg");
  strips.Start();
  strips.OnTimer(kTimerTCOM);
  EXPECT_EQ(strips.left().incoming(), good);
  EXPECT_THAT(leftView.sizes, ElementsAre(std::pair(100, 20), std::pair(300, 20)));
}

TEST_F(BannerStripsTest, RightStripCursorAndClickFollowTheFadingInBannersLink) {
  using L = ShellRecorder::Launch;
  struct Case {
    const char* name;
    bool hand;
    std::optional<L> launch;
    std::pair<int, int> size;
  };
  const Case cases[] = {
      {"200`20`plain.jpg", false, std::nullopt, {200, 20}},  // listed first: selected at start
      {"350`20`web`a!b$c=1@d=2.jpg", true, L{"http://a/b?c=1&d=2", "", kTool, ShowMode::Normal}, {350, 20}},
      {"351`20`tool`abcd.jpg", true, L{kRoot + "QUOR\\abcd\\abcd.exe", "", kRoot + "QUOR\\abcd", ShowMode::Normal},
       {351, 20}},
      {"352`21`short`ab.jpg", true, std::nullopt, {352, 21}},
      {"353`20`escape`..!x.jpg", true, std::nullopt, {353, 20}},
      {"354`20`empty``x.jpg", false, std::nullopt, {354, 20}},
  };
  // All files exist before Start, so the whole table is walked within one cycle and no banner is
  // listed twice.
  for (const auto& c : cases) Banner(kAdv, c.name);
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {
      const auto& rest = strips.right().remaining();
      // Positions shift as banners are removed, so the wanted one is looked up afresh for each
      // row. A name not found would give the list's size, which Rotate lowers to the last
      // position, and the assertion on the shown name would catch it.
      random.script = {static_cast<std::size_t>(std::find(rest.begin(), rest.end(), c.name) - rest.begin())};
      strips.OnTimer(kTimerTADV);
    } else {
      strips.Start();
      first = false;
    }
    ASSERT_EQ(Shown(strips.right(), kAdv), c.name);
    strips.OnTimer(kTimerTA2);  // a click in the middle of the fade uses the incoming banner
    // Clears earlier rows' launches so that only this row's click is judged.
    shell.launches.clear();
    strips.OnRightClick();
    // The hand appears for any non-empty link, even one that launches nothing: "ab.jpg" is too
    // short, and "..!x.jpg" decodes to "../x.jpg", which is refused as a tool name.
    EXPECT_EQ(rightView.cursors.back(), c.hand) << c.name;
    EXPECT_EQ(rightView.sizes.back(), c.size) << c.name;
    if (c.launch) {
      EXPECT_THAT(shell.launches, ElementsAre(*c.launch)) << c.name;
    } else {
      EXPECT_THAT(shell.launches, IsEmpty()) << c.name;
    }
  }
}

TEST_F(BannerStripsTest, LeftStripIgnoresLinksAndForeignTimerIdsAreNotTaken) {
  // The fourth field would be a web link on the right strip; the left one is not clickable and
  // never stores it.
  Banner(kCom, "350`20`web`abcdef.jpg");
  strips.Start();
  EXPECT_EQ(strips.left().link(), "");
  // The click reads the right strip's link, which is empty here because its folder holds no
  // banners.
  strips.OnRightClick();
  EXPECT_THAT(shell.launches, IsEmpty());
  EXPECT_FALSE(strips.OnTimer(1));
  EXPECT_TRUE(strips.OnTimer(kTimerTA));
}

}  // namespace
}  // namespace tarvex
