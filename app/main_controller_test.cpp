#include "app/main_controller.h"
#include "runs/import_run.h"

#include "base/build_version.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/testing/main_rig.h"
#include "formats/big/big_builder.h"
#include "formats/fsh/fsh.h"
#include "formats/pictures/testing/picture_fixtures.h"

namespace tarvex {
namespace {

const std::string kRoot = kRigRoot;
const std::string kTool = kRigTool;
const GameFiles kFiles{kRoot, kTool};

bool BannersStarted(const TimerRecorder& t) {
  return t.IsRunning(kTimerTCOM) && t.IsRunning(kTimerTADV) && t.IsRunning(kTimerTA) && t.IsRunning(kTimerTA2);
}

TEST(MainControllerLoad, StartsEveryPart) {
  MainRig r;
  // The game's archive holds boot -16: its slot shows the game's texture.
  auto package = WriteFsh("G264", {{"clet", kFshDxt1, RgbaImage{4, 4, Bytes(64, 200)}, 0, {}}});
  ASSERT_TRUE(package.ok());
  r.fs.Put(kFiles.ArchivePath(), synth::MakeArchive({{PackageName("-16"), *package}}));
  r.controller().Load();
  EXPECT_TRUE(r.dialogs.messages.empty());
  EXPECT_FALSE(r.controller().ended());
  EXPECT_EQ(r.controller().gameRoot(), kRoot);
  EXPECT_EQ(r.controller().version(), "1.0");
  EXPECT_EQ(r.controller().buildDate(), "October 11th 2009");
  EXPECT_EQ(r.controller().workspace().textureWidth(), 256);
  EXPECT_EQ(r.wsView.list.size(), 54u);
  EXPECT_EQ(r.wsView.selectedRow, 0);
  EXPECT_EQ(r.wsView.labels[0], "-17");
  EXPECT_EQ(r.wsView.gameTooltips[1], "In the game now: t20__-16.fsh. Click to replace it.");
  EXPECT_EQ(r.wsView.slots[0], nullptr);
  EXPECT_EQ(r.controller().packageTemplate(), *r.fs.Get(kFiles.TemplatePath()));
  EXPECT_EQ(r.view.pictures.size(), kImageButtons.size());
  for (const auto& [id, p] : r.view.pictures) EXPECT_EQ(p, ButtonPicture::Normal) << id;
  EXPECT_EQ(r.view.links.size(), 6u);
  for (const auto& [i, c] : r.view.links) EXPECT_EQ(c, kLinkNormal) << i;
  EXPECT_TRUE(BannersStarted(r.timers));
}

// Pictures reach the decoder only after their header is checked: a small
// file that declares a huge picture is refused when picked for a slot, with
// the words every picture the packer cannot take gets, and a texture file
// like it leaves its slot blank.
TEST(MainControllerPictures, AHeaderPromisingTooMuchIsRefusedBeforeDecoding) {
  MainRig r;
  r.fs.Put(kFiles.TexturePath("-16"), PictureBomb());
  r.fs.Put("D:\\pics\\bomb.png", PictureBomb());
  r.controller().Load();
  EXPECT_TRUE(r.dialogs.messages.empty());
  EXPECT_EQ(r.wsView.slots[1], nullptr);

  r.dialogs.pickedFiles.push_back("D:\\pics\\bomb.png");
  r.controller().OnSlotClick(0);
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{"The dimension must be 256x256"});
  EXPECT_EQ(r.dialogs.messages[0].icon, MessageIcon::Error);
  EXPECT_FALSE(r.fs.Exists(kFiles.TexturePath("-17")));
  EXPECT_EQ(r.wsView.slots[0], nullptr);
  EXPECT_TRUE(r.decoder.decoded.empty());
}

TEST(MainControllerLoad, AFaultReachesTheCallerAnErrorValueIsTheStepsOwn) {
  MainRig r;
  // Reading the template blows up: start-up stops there and the fault goes
  // on to the program's top-level handler.
  r.fs.onAccess = [](const std::string& op, const std::string& path) {
    if (op == "read" && path.ends_with(kTemplateName)) throw std::runtime_error("device gone");
  };
  EXPECT_THROW(r.controller().Load(), std::runtime_error);
  EXPECT_TRUE(r.view.links.empty());
  EXPECT_FALSE(BannersStarted(r.timers));

  // An unreadable template leaves the package template empty; start-up goes on.
  MainRig r2;
  r2.fs.unreadable.insert("c:\\games\\fifa 10\\quor\\boot\\temp.btm");  // as the fake keys paths
  r2.controller().Load();
  EXPECT_TRUE(r2.controller().packageTemplate().empty());
  EXPECT_EQ(r2.wsView.list.size(), 54u);
}

TEST(MainControllerLoad, SecondInstanceEndsBeforeTheCheck) {
  MainRig r;
  r.instance.another = true;
  r.fs.Remove(kFiles.IndexPath());
  r.controller().Load();
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{kAlreadyRunningText});
  EXPECT_EQ(r.view.calls, std::vector<std::string>{"end"});
  EXPECT_TRUE(r.wsView.list.empty());
  // The log says more than the message: the running copy may be another
  // game folder's.
  EXPECT_NE(r.fs.GetText(kFiles.LogPath()).find("\r\nshown: Already running !\r\n" + std::string(kAlreadyRunningLogLine)),
            std::string::npos)
      << r.fs.GetText(kFiles.LogPath());
}

TEST(MainControllerInstallationCheck, FirstMissingFileEndsTheProgram) {
  struct Case {
    const char* name;
    std::string tool;
    std::function<void(MemoryFileSystem&)> arrange;
    std::string missing;
  } cases[] = {
      {"fifa.fat and fifa10.exe gone", kTool,
       [](MemoryFileSystem& fs) {
         fs.Remove(kFiles.IndexPath());
         fs.Remove(kFiles.GameProgramPath());
       },
       kRoot + "data\\fifa.fat"},
      {"hidden template", kTool, [](MemoryFileSystem& fs) { fs.Put(kFiles.TemplatePath(), {}, true); },
       kTool + "\\temp.btm"},
      {"folder named like a file", kTool,
       [](MemoryFileSystem& fs) {
         fs.Remove(kFiles.ViewerPath());
         fs.AddFolder(kFiles.ViewerPath());
       },
       kRoot + "QUOR\\ea.exe"},
      {"odd tool folder", "D:\\X\\TOOLS\\BOOT2", [](MemoryFileSystem&) {}, "D:\\X\\TOdata\\fifa.fat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MainRig r(c.tool);
    c.arrange(r.fs);
    r.controller().Load();
    EXPECT_EQ(r.dialogs.Texts(), (std::vector<std::string>{"Missing " + c.missing, kReinstallText}));
    for (const auto& s : r.dialogs.messages) EXPECT_EQ(s.icon, MessageIcon::Error);
    EXPECT_EQ(r.view.calls, std::vector<std::string>{"end"});
    EXPECT_TRUE(r.controller().ended());
    EXPECT_TRUE(r.wsView.list.empty());  // the window never shows its boots
    // The log says why Tarvex ended, where its folder is.
    if (c.tool == kTool) {
      EXPECT_NE(r.fs.GetText(kFiles.LogPath()).find(" installation check, Tarvex " + BuildVersionText() + "\r\nshown: Missing " + c.missing + "\r\nshown: " +
                                                     kReinstallText + "\r\nTarvex ends\r\n"),
                std::string::npos)
          << r.fs.GetText(kFiles.LogPath());
    }
  }
}

// A release ships the sample list as id-sample.txt so that copying it over
// an older install keeps the player's id.txt; a fresh install still has one.
TEST(MainControllerInstallationCheck, TheSampleListBecomesIdTxtOnlyWhereThereIsNone) {
  const std::string sample = "Sample Player,175,1\r\n";
  {
    SCOPED_TRACE("fresh install");
    MainRig r;
    r.fs.Remove(kFiles.PlayerListPath());
    r.fs.PutText(kFiles.SamplePlayerListPath(), sample);
    r.controller().Load();
    EXPECT_TRUE(r.dialogs.messages.empty());
    EXPECT_FALSE(r.controller().ended());
    EXPECT_EQ(r.fs.GetText(kFiles.PlayerListPath()), sample);
    EXPECT_NE(r.fs.GetText(kFiles.LogPath()).find("the sample list " + kFiles.SamplePlayerListPath()), std::string::npos);
  }
  {
    SCOPED_TRACE("upgrade over the player's own list");
    MainRig r;
    r.fs.PutText(kFiles.PlayerListPath(), "My Player,300,7\r\n");
    r.fs.PutText(kFiles.SamplePlayerListPath(), sample);
    r.controller().Load();
    EXPECT_FALSE(r.controller().ended());
    EXPECT_EQ(r.fs.GetText(kFiles.PlayerListPath()), "My Player,300,7\r\n");
  }
  {
    SCOPED_TRACE("a hidden id.txt stays and counts as missing");
    MainRig r;
    r.fs.Put(kFiles.PlayerListPath(), {}, true);
    r.fs.PutText(kFiles.SamplePlayerListPath(), sample);
    r.controller().Load();
    EXPECT_EQ(r.dialogs.Texts(), (std::vector<std::string>{"Missing " + kFiles.PlayerListPath(), kReinstallText}));
    EXPECT_TRUE(r.controller().ended());
  }
}

TEST(MainControllerInstallationCheck, AFileGoneWhileRunningEndsAtTheNextBackgroundMove) {
  MainRig r;
  r.controller().Load();
  r.controller().OnButtonHover(kImportButton);
  r.fs.Remove(kFiles.DatabasePath());
  r.controller().OnBackgroundMove();
  EXPECT_EQ(r.dialogs.Texts(), (std::vector<std::string>{"Missing " + kRoot + "data\\cmn\\fifa.db", kReinstallText}));
  EXPECT_EQ(r.view.calls, std::vector<std::string>{"end"});
  EXPECT_EQ(r.view.pictures[kImportButton], ButtonPicture::Hover);  // the check runs first
  // Nothing reaches the ended program.
  r.controller().OnButtonClick(kResetButton);
  r.controller().OnBackgroundMove();
  EXPECT_EQ(r.dialogs.messages.size(), 2u);
}

TEST(MainControllerCommandBar, HoverStaysUntilAFreeSpotRestoresIt) {
  MainRig r;
  r.controller().Load();
  r.controller().OnButtonHover(kImportButton);
  r.controller().OnButtonHover(kViewButton);  // straight onto another button: the first keeps its hover
  r.controller().OnLinkHover(2);
  r.controller().OnButtonHover(150);  // no such button
  EXPECT_EQ(r.view.pictures[kImportButton], ButtonPicture::Hover);
  EXPECT_EQ(r.view.pictures[kViewButton], ButtonPicture::Hover);
  EXPECT_EQ(r.view.links[2], kLinkHover);
  EXPECT_EQ(r.view.pictures.count(150), 0u);
  r.controller().OnBackgroundMove();
  for (const auto& [id, p] : r.view.pictures) EXPECT_EQ(p, ButtonPicture::Normal) << id;
  for (const auto& [i, c] : r.view.links) EXPECT_EQ(c, kLinkNormal) << i;
}

// A key pressed and let go on `focus`, with `repeats` auto-repeats between.
KeyOutcome Stroke(MainController& c, Focus focus, Key key, int repeats = 0) {
  KeyOutcome o = c.OnKey(focus, key, false, KeyStroke::Press);
  for (int i = 0; i < repeats; ++i) c.OnKey(focus, key, false, KeyStroke::Repeat);
  c.OnKey(focus, key, false, KeyStroke::Release);
  return o;
}

// The keys reach the commands and the slots (the model itself:
// app/keyboard_focus_test.cpp).
TEST(MainControllerKeyboard, SpaceOrEnterRunsTheCommandOnceItsKeyIsUp) {
  MainRig r;
  r.fs.Put(kFiles.TexturePath("175"), FakePicture(256, 256));
  r.controller().Load();
  r.wsView.fromText = "300";
  r.wsView.toText = "301";
  MainController& c = r.controller();

  EXPECT_TRUE(c.OnKey(Focus::Add, Key::Space, false, KeyStroke::Press).handled);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(c.OnKey(Focus::Add, Key::Space, false, KeyStroke::Repeat).handled);
  EXPECT_EQ(r.wsView.list.size(), 54u);  // nothing yet
  c.OnKey(Focus::Add, Key::Space, false, KeyStroke::Release);
  EXPECT_EQ(r.wsView.list.size(), 56u);

  // Enter held on IMPORT: one question, asked after the key is up.
  r.dialogs.answers.push_back(MessageAnswer::No);
  Stroke(c, Focus::Import, Key::Enter, 15);
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{ConfirmImportText({"175"})});
  EXPECT_FALSE(c.runs().Busy());
  // The release that answered it runs nothing.
  EXPECT_TRUE(c.OnKey(Focus::Import, Key::Enter, false, KeyStroke::Release).handled);
  EXPECT_EQ(r.dialogs.messages.size(), 1u);

  Stroke(c, Focus::Clear, Key::Enter);
  EXPECT_TRUE(r.wsView.list.empty());
  Stroke(c, Focus::View, Key::Space);
  EXPECT_EQ(r.shell.launches.size(), 1u);
  Stroke(c, Focus::Import, Key::Enter);
  EXPECT_EQ(r.dialogs.Texts(), (std::vector<std::string>{ConfirmImportText({"175"}), kMissingTextureText}));
}

TEST(MainControllerKeyboard, EnterOnTheFocusedSlotPicksItsTexture) {
  MainRig r;
  r.fs.Put("D:\\pics\\a.png", TestPng(256, 256, "a"));
  r.controller().Load();
  MainController& c = r.controller();
  // Slot 18 is boot 175.
  for (Key k : {Key::Down, Key::Down, Key::Right, Key::Right, Key::Right, Key::Right})
    EXPECT_EQ(c.OnKey(Focus::Slots, k, false, KeyStroke::Press), (KeyOutcome{true, Focus::Slots}));
  ASSERT_EQ(c.focusedSlot(), 18);
  r.dialogs.pickedFiles.push_back("D:\\pics\\a.png");
  Stroke(c, Focus::Slots, Key::Enter, 10);
  EXPECT_EQ(r.dialogs.openFileTitles.size(), 1u);
  ASSERT_NE(r.fs.Get(kFiles.TexturePath("175")), nullptr);
  EXPECT_EQ(*r.fs.Get(kFiles.TexturePath("175")), TestPng(256, 256, "a"));
  EXPECT_NE(r.wsView.slots[18], nullptr);
  // Space picks too; a cancelled dialog changes nothing.
  Stroke(c, Focus::Slots, Key::Space);
  EXPECT_EQ(r.dialogs.openFileTitles.size(), 2u);
  EXPECT_EQ(*r.fs.Get(kFiles.TexturePath("175")), TestPng(256, 256, "a"));
}

TEST(MainControllerKeyboard, FocusComesBackWithoutEmptyingTheSearch) {
  MainRig r;
  r.controller().Load();
  EXPECT_EQ(r.controller().FocusToRestore(), Focus::BootList);  // before any control had it
  r.controller().OnFocus(Focus::Search, false);  // the user tabs or clicks into it
  EXPECT_EQ(r.playerView.searchText, "");
  r.playerView.searchText = "smith";  // typed
  // A message box, or another program, and back: the window gives the focus
  // back to the search field, which keeps its text.
  EXPECT_EQ(r.controller().FocusToRestore(), Focus::Search);
  r.controller().OnFocus(Focus::Search, true);
  EXPECT_EQ(r.playerView.searchText, "smith");
  r.controller().OnFocus(Focus::To, false);
  EXPECT_EQ(r.controller().FocusToRestore(), Focus::To);
  r.controller().OnFocus(Focus::Search, false);  // from another control: emptied
  EXPECT_EQ(r.playerView.searchText, "");
}

TEST(MainControllerDrops, OneFileOnASlotIsTakenForItsBootSeveralByTheirNames) {
  MainRig r;
  r.fs.Put(kFiles.TexturePath("300"), TestPng(256, 256, "waiting"));
  r.fs.Put(kFiles.TexturePath("301"), TestPng(256, 256, "waiting"));
  r.controller().Load();
  // Textures wait for boots outside the list: the status line says so, and
  // keeps count while it shows that count.
  EXPECT_EQ(r.view.statuses, std::vector<std::string>{TexturesNotListedText(2)});
  r.fs.Put("D:\\pics\\300.png", TestPng(256, 256, "300"));
  EXPECT_TRUE(r.controller().OnFilesDropped(-1, {"D:\\pics\\300.png"}));  // boot 300 added
  EXPECT_EQ(r.view.statuses.back(), TexturesNotListedText(1));
  r.controller().OnButtonClick(kResetButton);  // 300 out again
  EXPECT_EQ(r.view.statuses.back(), TexturesNotListedText(2));
  r.wsView.fromText = r.wsView.toText = "301";
  r.controller().OnButtonClick(kAddButton);
  r.wsView.fromText = r.wsView.toText = "300";
  r.controller().OnButtonClick(kAddButton);
  EXPECT_EQ(r.view.statuses.back(), "Status");
  r.controller().OnButtonClick(kResetButton);  // no longer kept up to date
  EXPECT_EQ(r.view.statuses.size(), 5u);
  r.dialogs.messages.clear();
  r.fs.Put("D:\\pics\\a.png", TestPng(256, 256, "a"));
  r.fs.Put("D:\\pics\\b.bmp", TestBmp(256, 256, 0x102030));
  r.fs.Put("D:\\pics\\176.png", TestPng(256, 256, "176"));
  const std::string texture175 = kFiles.TexturePath("175");
  EXPECT_FALSE(r.controller().OnFilesDropped(18, {"D:\\pics\\a.png", "D:\\pics\\b.bmp"}));  // no boots in the names
  EXPECT_TRUE(r.controller().OnFilesDropped(18, {"D:\\pics\\a.png", "D:\\pics\\176.png"}));
  EXPECT_FALSE(r.fs.Exists(texture175));
  EXPECT_EQ(*r.fs.Get(kFiles.TexturePath("176")), TestPng(256, 256, "176"));
  ASSERT_EQ(r.dialogs.messages.size(), 2u);
  EXPECT_TRUE(r.dialogs.messages[1].text.starts_with("1 of 2 files taken, for boots 176.")) << r.dialogs.messages[1].text;
  r.dialogs.messages.clear();
  // A picture that is not there, by a name in another alphabet (UTF-8).
  const std::string gone = "D:\\\xD0\x9C\xD0\xBE\xD0\xB8\\\xC5\x81ukasz.png";
  EXPECT_FALSE(r.controller().OnFilesDropped(18, {gone}));
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{"There is no file " + gone + ". Choose a picture that is there."});
  r.dialogs.messages.clear();
  EXPECT_TRUE(r.controller().OnFilesDropped(18, {"D:\\pics\\a.png"}));  // slot 18: boot 175
  EXPECT_EQ(*r.fs.Get(texture175), TestPng(256, 256, "a"));
  EXPECT_NE(r.wsView.slots[18], nullptr);
  EXPECT_TRUE(r.dialogs.messages.empty());

  // While an import runs nothing changes, and the user is told why.
  r.controller().OnButtonClick(kImportButton);
  ASSERT_TRUE(r.controller().runs().Busy());
  r.dialogs.messages.clear();
  EXPECT_FALSE(r.controller().OnFilesDropped(18, {"D:\\pics\\b.bmp"}));
  r.dialogs.pickedFiles.push_back("D:\\pics\\b.bmp");
  r.controller().OnSlotClick(18);
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>(2, kImportRunningText));
  EXPECT_EQ(*r.fs.Get(texture175), TestPng(256, 256, "a"));

  // Each refusal is in the log, the path byte for byte; one during the
  // import is a line of the import's run.
  const std::string log = r.fs.GetText(kFiles.LogPath());
  const std::string refused = ", Tarvex " + BuildVersionText() + "\r\nrefused: ";
  for (const std::string& lines :
       {" drop on boot 175 of 2 files" + refused + "0 of 2 files taken",
        " drop on boot 175 from " + gone + refused + "There is no file " + gone + ". Choose a picture that is there.\r\n",
        " import 175 176, Tarvex " + BuildVersionText() + "\r\n"})
    EXPECT_NE(log.find(lines), std::string::npos) << lines << "\nin\n" << log;
  // Each line of the drop's message is a line of the log: a file not taken
  // is one.
  EXPECT_NE(log.find("\r\nNot taken:\r\n"), std::string::npos) << log;
  const std::size_t importRun = log.find(" import 175 176, Tarvex ");
  EXPECT_NE(log.find("\r\nrefused: " + std::string(kImportRunningText) + "\r\n" + "refused: " + kImportRunningText, importRun), std::string::npos)
      << log;
  EXPECT_EQ(r.view.statuses.back(), "Making boots...");  // the run's status stays
}

TEST(MainControllerCommandBar, DragOnlyWithTheLeftButtonOnAFreeSpot) {
  MainRig r;
  r.controller().Load();
  r.controller().OnMouseDown(MouseButton::Right, true);
  r.controller().OnMouseDown(MouseButton::Middle, true);
  r.controller().OnMouseDown(MouseButton::Left, false);
  EXPECT_TRUE(r.view.calls.empty());
  r.controller().OnMouseDown(MouseButton::Left, true);
  EXPECT_EQ(r.view.calls, std::vector<std::string>{"drag"});
}

TEST(MainControllerCommandBar, DispatchByCommandId) {
  MainRig r;
  r.fs.PutText(kFiles.PlayerListPath(), "Alan Smith,175,10\r\nBo Dee,187,11\r\n");
  r.controller().Load();

  r.wsView.fromText = "300";
  r.wsView.toText = "301";
  r.controller().OnButtonClick(kAddButton);
  EXPECT_EQ(r.wsView.list.size(), 56u);
  r.controller().OnButtonClick(kResetButton);
  EXPECT_EQ(r.wsView.list.size(), 54u);
  r.controller().OnButtonClick(kClearButton);
  EXPECT_TRUE(r.wsView.list.empty());
  r.controller().OnButtonClick(kImportButton);
  EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{kMissingTextureText});
  r.controller().OnButtonClick(kBootIdButton);
  EXPECT_EQ(r.playerView.names.size(), 2u);
  r.controller().OnLinkClick(5);
  ASSERT_EQ(r.about.made.size(), 1u);
  r.controller().OnButtonClick(7);
  r.controller().OnButtonClick(kMinimiseButton);
  EXPECT_EQ(r.view.calls, std::vector<std::string>{"minimise"});
  r.controller().OnButtonClick(kViewButton);
  EXPECT_EQ(r.shell.launches,
            (std::vector<ShellRecorder::Launch>{{kRoot + "QUOR\\ea.exe", " zdata_04.big", kRoot + "data\\", ShowMode::Normal}}));
  EXPECT_TRUE(r.processes.started.empty());  // the viewer through the shell, not as a tool
  r.controller().OnButtonClick(kCloseButton);
  EXPECT_TRUE(r.about.made[0]->closed);
  EXPECT_EQ(r.view.calls, (std::vector<std::string>{"minimise", "end"}));
}

TEST(MainControllerCommandBar, ViewChecksTheInstallationFirst) {
  MainRig r;
  r.controller().Load();
  r.fs.Remove(kFiles.ViewerPath());
  r.controller().OnButtonClick(kViewButton);
  EXPECT_TRUE(r.shell.launches.empty());
  EXPECT_EQ(r.view.calls, std::vector<std::string>{"end"});
}

TEST(MainControllerLinks, EachLabelOpensItsTarget) {
  using O = ShellRecorder::Launch;
  struct Case {
    int index;
    bool guide;
    O opened;
  } cases[] = {
      // Quoted: the game's folder holds a blank.
      {0, false, {"explorer.exe", " \"C:\\Games\\FIFA 10\"", kRoot, ShowMode::Normal}},
      {1, false, {"explorer.exe", " \"C:\\Games\\FIFA 10\\data\"", kRoot + "data\\", ShowMode::Normal}},
      {2, true, {kRoot + "QUOR\\Tarvex.pdf", "", kRoot + "QUOR\\", ShowMode::Normal}},
      {2, false, {"notepad.exe", " \"readme.txt\"", kTool, ShowMode::Normal}},
      {3, false, {HomePageAddress, "", kTool, ShowMode::Normal}},
      {4, false, {CommunitySiteAddress, "", kTool, ShowMode::Normal}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    MainRig r;
    if (c.guide) r.fs.PutText(kFiles.GuidePath(), "%PDF");
    r.controller().Load();
    r.controller().OnLinkClick(c.index);
    EXPECT_EQ(r.shell.launches, std::vector<O>{c.opened});
    // Through the shell, which opens them as the desktop's user; never
    // started as one of the import's tools.
    EXPECT_TRUE(r.processes.started.empty());
  }
  // A hidden guide counts as absent.
  MainRig r;
  r.fs.Put(kFiles.GuidePath(), {}, true);
  r.controller().Load();
  r.controller().OnLinkClick(2);
  ASSERT_EQ(r.shell.launches.size(), 1u);
  EXPECT_EQ(r.shell.launches[0].target, "notepad.exe");

  // "> About" replaces an open about box by a fresh one.
  MainRig r2;
  r2.controller().Load();
  r2.controller().OnLinkClick(5);
  r2.controller().OnLinkClick(5);
  ASSERT_EQ(r2.about.made.size(), 2u);
  EXPECT_TRUE(r2.about.made[0]->closed);
  EXPECT_TRUE(r2.about.made[1]->shown);
  EXPECT_FALSE(r2.about.made[1]->closed);
  EXPECT_EQ(r2.about.made[1]->title, AboutTitle(kAppTitle));
  EXPECT_TRUE(r2.shell.launches.empty());
}

// The about box's events reach the open box only: before one is open and
// after the user closed it, a logo click does nothing.
TEST(MainControllerAbout, LogoClicksGoToTheOpenBox) {
  MainRig r;
  r.controller().Load();
  r.controller().OnAboutLogoClicked(AboutLogo::Left);
  EXPECT_TRUE(r.shell.launches.empty());
  r.controller().OnLinkClick(kAboutLink);
  r.controller().OnAboutLogoClicked(AboutLogo::Left);
  r.controller().OnAboutLogoClicked(AboutLogo::Right);
  EXPECT_EQ(r.shell.launches, (std::vector<ShellRecorder::Launch>{{GroupSiteAddress, "", kTool, ShowMode::Normal},
                                                                  {CommunitySiteAddress, "", kTool, ShowMode::Normal}}));
  r.controller().OnAboutClosed();
  EXPECT_FALSE(r.about.made[0]->closed);  // its window closed itself
  r.controller().OnAboutLogoClicked(AboutLogo::Left);
  EXPECT_EQ(r.shell.launches.size(), 2u);
}

// Once the program has ended, keys and focus changes do nothing.
TEST(MainControllerKeyboard, AnEndedProgramTakesNoKeys) {
  MainRig r;
  r.controller().Load();
  r.controller().OnButtonClick(kCloseButton);
  EXPECT_EQ(r.controller().OnKey(Focus::BootList, Key::Tab, false, KeyStroke::Press), KeyOutcome{});
  r.controller().OnFocus(Focus::Search, false);
  EXPECT_EQ(r.playerView.searchText, kPlayerSearchPrompt);
  EXPECT_EQ(r.controller().FocusToRestore(), Focus::BootList);
}

TEST(MainControllerTimers, StageTicksGoToTheImportOthersToTheBanners) {
  MainRig r;
  r.fs.Put(kFiles.TexturePath("175"), BootPicture());
  r.fs.Put(kFiles.LeftBannerFolder() + "200x20_a.jpg", FakePicture(200, 20));
  r.controller().Load();
  r.controller().OnButtonClick(kImportButton);
  ASSERT_EQ(ImportStageOf(r.controller().runs()), ImportStage::Packing);
  const int draws = r.leftBanner.draws;
  r.controller().OnTimer(kTimerTA);  // a fade step of the left strip
  EXPECT_GT(r.leftBanner.draws, draws);
  EXPECT_EQ(ImportStageOf(r.controller().runs()), ImportStage::Packing);
  // A stage may take a few ticks of its timer.
  for (int id : kStageTimers)
    for (int tick = 0; tick < 3; ++tick) r.controller().OnTimer(id);
  EXPECT_EQ(r.view.statuses.back(), kBootImportedText);
  EXPECT_TRUE(r.view.enabled);
}

}  // namespace
}  // namespace tarvex
