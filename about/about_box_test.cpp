/*
 * Drives AboutBoxSlot with a view that writes its calls, and its own destruction, to a shared log.
 * The tests compare that log, so they can check the order of closing, destruction and creation as
 * well as the label texts. Logo clicks go to a recording shell whose launches are compared
 * afterwards.
 */
#include "about/about_box.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/link_settings.h"
#include "platform/testing/port_recorders.h"

namespace tarvex {
namespace {

struct ViewLog {
  std::vector<std::string> events;  // "title:...", "show", "close", "gone" with the view's number
};

class ViewRecorder final : public AboutView {
 public:
  ViewRecorder(ViewLog& log, int number) : log_(log), n_(std::to_string(number)) {}
  // Logged from the destructor, so a test can tell a closed window ("close") from a destroyed view
  // object ("gone").
  ~ViewRecorder() override { log_.events.push_back(n_ + " gone"); }
  void SetTitle(const std::string& t) override { log_.events.push_back(n_ + " title:" + t); }
  void SetVersion(const std::string& t) override { log_.events.push_back(n_ + " version:" + t); }
  void SetBuild(const std::string& t) override { log_.events.push_back(n_ + " build:" + t); }
  void Show() override { log_.events.push_back(n_ + " show"); }
  void Close() override { log_.events.push_back(n_ + " close"); }

 private:
  ViewLog& log_;
  std::string n_;
};

const AboutSource kSource{"Tarvex", "1.0", "October 11th 2009", "C:\\Games\\FIFA 10\\QUOR\\BOOT"};

TEST(AboutTitle, CaptionUpToTheFirstMarkerThenAbout) {
  EXPECT_EQ(AboutTitle("Tarvex"), "Tarvex | ABOUT");
  EXPECT_EQ(AboutTitle("Tarvex .:: boots .:: more"), "Tarvex | ABOUT");
  // Without the blank in front the marker does not match, so the whole caption is kept before the
  // suffix.
  EXPECT_EQ(AboutTitle("Tarvex.:: no blank before"), "Tarvex.:: no blank before | ABOUT");
  EXPECT_EQ(AboutTitle(" .::x"), " | ABOUT");
  EXPECT_EQ(AboutTitle(""), " | ABOUT");
}

// slot is declared last because members are destroyed in reverse order: the log must still exist
// when a box left in the slot writes its "gone". The factory numbers the views from 1, and that
// number starts each event.
struct AboutBoxSlotTest : ::testing::Test {
  ViewLog log;
  ShellRecorder shell;
  int made = 0;
  AboutBoxSlot slot{shell, [this] { return std::make_unique<ViewRecorder>(log, ++made); }};
};

TEST_F(AboutBoxSlotTest, OpenFillsTheLabelsFromTheMainWindowAndShows) {
  slot.Open(kSource);
  EXPECT_THAT(log.events, ::testing::ElementsAre("1 title:Tarvex | ABOUT", "1 version:1.0",
                                                 "1 build:October 11th 2009", "1 show"));
}

TEST_F(AboutBoxSlotTest, ReopeningReplacesTheOpenBoxWithAFreshOne) {
  slot.Open(kSource);
  AboutSource changed = kSource;
  changed.version = "";
  slot.Open(changed);
  EXPECT_EQ(made, 2);
  // IsSupersetOf ignores order, so the positions are compared separately below.
  EXPECT_THAT(log.events, ::testing::IsSupersetOf({"1 close", "1 gone", "2 version:", "2 show"}));
  // The old box is closed and gone before the new one is made.
  auto at = [&](const std::string& e) { return std::find(log.events.begin(), log.events.end(), e) - log.events.begin(); };
  EXPECT_LT(at("1 gone"), at("2 title:Tarvex | ABOUT"));

  slot.Close();
  EXPECT_EQ(slot.current(), nullptr);
  // Close destroys the box before it returns, so the last entry comes from the destructor, after
  // "2 close".
  EXPECT_EQ(log.events.back(), "2 gone");
  slot.Close();  // nothing open: nothing happens
  EXPECT_EQ(log.events.back(), "2 gone");
}

TEST_F(AboutBoxSlotTest, ClosedByTheUserIsForgottenWithoutClosingTwice) {
  slot.Open(kSource);
  slot.Closed();
  EXPECT_EQ(slot.current(), nullptr);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "1 gone"), 0);  // still alive for its window procedure
  slot.Open(kSource);
  // Closed() took the box out of box_, so the second Open has no window to close. It only drops
  // the kept box, which gives the single "1 gone".
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "1 close"), 0);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "1 gone"), 1);
  EXPECT_EQ(log.events.back(), "2 show");
}

TEST_F(AboutBoxSlotTest, LogosOpenTheirSitesInTheToolFolder) {
  slot.Open(kSource);
  // A null pointer ends the test here, since the next lines dereference it.
  ASSERT_NE(slot.current(), nullptr);
  slot.current()->OnLogoClicked(AboutLogo::Left);
  slot.current()->OnLogoClicked(AboutLogo::Middle);
  slot.current()->OnLogoClicked(AboutLogo::Right);
  using L = ShellRecorder::Launch;
  EXPECT_THAT(shell.launches,
              ::testing::ElementsAre(L{GroupSiteAddress, "", kSource.toolFolder, ShowMode::Normal},
                                     L{CommunitySiteAddress, "", kSource.toolFolder, ShowMode::Normal},
                                     L{CommunitySiteAddress, "", kSource.toolFolder, ShowMode::Normal}));
}

}  // namespace
}  // namespace tarvex
