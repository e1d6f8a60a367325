/*
 * Checks the intake at two levels: direct calls to the number and name parsers, TakeFiles and
 * TakenFilesText, and whole drops, clicks and picks sent through a Workspace. Files live in a
 * MemoryFileSystem, messages land in a DialogRecorder and the list and slots in a
 * FakeWorkspaceView, so a test acts once and then compares stored bytes, message texts and view
 * state. Small helpers build one-colour packages and read a stored texture's colour back. Many
 * expectations depend on the order of file names, which decides which of two files wins a boot and
 * how new boots are appended.
 */
#include "workspace/intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "formats/fsh/fsh.h"
#include "formats/pictures/picture_codec.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "formats/refpack/refpack.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "workspace/testing/fake_workspace_view.h"
#include "workspace/workspace.h"

namespace tarvex {
namespace {

const std::string kTool = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
// Built from kTool, so it must stay below it: globals of one source file are initialized from top
// to bottom.
const GameFiles kFiles = GameFiles::OfToolFolder(kTool);

TEST(BootNumbers, OneParserInThreeSteps) {
  // The columns follow the three steps. "0175" and "-0" have a value but are no boot numbers,
  // which separates the second step from the third; a row that is `written` without a value is a
  // number too large for 64 bits.
  struct Case {
    const char* text;
    bool written;                        // IsWholeNumberText
    std::optional<std::int64_t> value;   // WholeNumberOf
    bool boot;                           // IsBootNumber
  } cases[] = {
      {"175", true, 175, true},
      {"-3", true, -3, true},
      {"0", true, 0, true},
      {"0175", true, 175, false},
      {"-0", true, 0, false},
      {"9223372036854775807", true, INT64_MAX, true},
      {"-9223372036854775808", true, INT64_MIN, true},
      {"9223372036854775808", true, std::nullopt, false},
      {"123456789012345678901234567890", true, std::nullopt, false},
      {"", false, std::nullopt, false},
      {"-", false, std::nullopt, false},
      {"+3", false, std::nullopt, false},
      {" 1", false, std::nullopt, false},
      {"1 ", false, std::nullopt, false},
      {"1-2", false, std::nullopt, false},
      {"1:2", false, std::nullopt, false},
      {"--1", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWholeNumberText(c.text), c.written) << c.text;
    EXPECT_EQ(WholeNumberOf(c.text), c.value) << c.text;
    EXPECT_EQ(IsBootNumber(c.text), c.boot) << c.text;
  }
  // The name the import reads in texture\: B.png exactly.
  EXPECT_EQ(BootOfTextureName("175.png"), std::optional<std::string>("175"));
  EXPECT_EQ(BootOfTextureName("-3.png"), std::optional<std::string>("-3"));
  // "175.PNG", "t20__175.png", "175.bmp" and "175" all give boot 175 by the looser BootOfFileName,
  // so these show that the exact comparison with "175.png" is what refuses them.
  for (const char* other : {"175.PNG", "0175.png", "t20__175.png", "175.bmp", "175"})
    EXPECT_EQ(BootOfTextureName(other), std::nullopt) << other;
}

TEST(BootOfFileName, TheRuleForABootNumberInAName) {
  struct Case {
    const char* name;
    const char* boot;  // nullptr: none
  } cases[] = {
      {"175.png", "175"},
      {"-12.bmp", "-12"},
      {"t20__175.fsh", "175"},
      {"t20__-3.fsh", "-3"},
      {"boot 175.png", "175"},
      {"Nike boot_300.PNG", "300"},
      {"0.png", "0"},
      {"175", "175"},  // no extension: the whole name
      {"175.old.png", nullptr},
      {"175 (1).png", nullptr},
      {"boot-12.png", nullptr},
      {"0175.png", nullptr},
      {"-0.png", nullptr},
      {"-.png", nullptr},
      {"175a.png", nullptr},
      {"boot .png", nullptr},
      {".png", nullptr},
      {"9223372036854775807.png", "9223372036854775807"},
      {"9223372036854775808.png", nullptr},  // past 64 bits
  };
  for (const auto& c : cases) {
    const auto boot = BootOfFileName(c.name);
    // The null case is split off because a std::string must not be built from a null pointer.
    if (c.boot)
      EXPECT_EQ(boot, std::optional<std::string>(c.boot)) << c.name;
    else
      EXPECT_EQ(boot, std::nullopt) << c.name;
  }
}

// A boot package whose texture "clet" is `side` pixels a side of one
// colour (exact in DXT1).
Bytes Package(int side, std::uint32_t rgb, const char* textureName = "clet") {
  // Starts with no pixels; the loop appends four bytes for each, red, green and blue cut out of
  // `rgb` by the casts, with full opacity. A `textureName` other than "clet" yields a well-formed
  // package that lacks the texture the intake asks for.
  RgbaImage picture{side, side, {}};
  for (int i = 0; i < side * side; ++i)
    picture.rgba.insert(picture.rgba.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                             static_cast<std::uint8_t>(rgb), 255});
  auto fsh = WriteFsh("G264", {{textureName, kFshDxt1, picture, 0, {"stamp"}}});
  EXPECT_TRUE(fsh.ok());
  return *fsh;
}

// The colour of a stored texture's first pixel, decoded as the packer does.
std::uint32_t FirstPixel(const Bytes* file) {
  // A missing file gives 0, as does one that cannot be decoded. That is also the value of black,
  // so the packages in these tests use other colours.
  if (!file) return 0;
  auto image = DecodePicture(*file, "texture");
  if (!image || image->rgba.size() < 4) return 0;
  // Packs the channels back as 0xRRGGBB, the form Package takes, and leaves the alpha out.
  return std::uint32_t(image->rgba[0]) << 16 | std::uint32_t(image->rgba[1]) << 8 | image->rgba[2];
}

// Gives every test an empty texture folder and a window at the 256 by 256 texture size with the
// default boot list. The fakes are members, so a test can prepare files before it acts and inspect
// messages and slots afterwards.
class ManyFilesTest : public ::testing::Test {
 protected:
  ManyFilesTest() {
    fs.AddFolder(kFiles.TextureFolder());
    ws.SetTextureSize(256, 256);
    // The default list has 54 boots, and the size checks below count from there: 54 when nothing
    // is added, 57 after three new boots.
    ws.FillDefaults();
  }
  std::string Texture(const std::string& boot) { return kFiles.TexturePath(boot); }

  MemoryFileSystem fs;
  DialogRecorder dialogs;
  FakeWorkspaceView view;
  // Declared last because it is handed the file system, the dialogs and the view: members are
  // built in the order of their declaration and destroyed in reverse.
  Workspace ws{{fs, dialogs, nullptr, {}, {}}, view, kTool};
};

// A folder of a boot pack: each picture and package whose name gives a
// boot becomes its texture, the boots missing from the list are appended,
// and one message says what was taken and why the rest was not.
TEST_F(ManyFilesTest, AFolderGoesToTheBootsItsNamesGive) {
  // The pack mixes files that are taken with one or more for each kind of refusal: a repeated
  // boot, a wrong size as picture and as package, a package without "clet", a name without a boot,
  // a foreign extension and an inner folder.
  const std::string pack = "D:\\boot pack";
  fs.AddFolder(pack);
  fs.AddFolder(pack + "\\old");
  fs.Put(pack + "\\175.png", TestPng(256, 256, "175"));
  fs.Put(pack + "\\-12.bmp", TestBmp(256, 256, 0x102030));
  fs.Put(pack + "\\boot 301.png", TestPng(256, 256, "301"));
  fs.Put(pack + "\\t20__300.fsh", Package(256, 0xFF0000));
  fs.Put(pack + "\\t20__302.fsh", *RefPackCompress(Package(256, 0x0000FF)));  // as the archive stores it
  fs.Put(pack + "\\t20__175.fsh", Package(256, 0x00FF00));                     // 175 again
  fs.Put(pack + "\\400.png", TestPng(256, 128));
  fs.Put(pack + "\\t20__401.fsh", Package(256, 0xFF0000, "cle2"));
  fs.Put(pack + "\\t20__402.fsh", Package(64, 0xFF0000));
  fs.Put(pack + "\\cover.png", TestPng(256, 256));
  fs.PutText(pack + "\\readme.txt", "a boot pack");
  // A good picture for a boot, so its absence later can only come from its being one folder too
  // deep.
  fs.Put(pack + "\\old\\176.png", TestPng(256, 256));
  // The system's own files: passed over without a word.
  for (const char* name : {"Thumbs.db", "desktop.ini", ".DS_Store"}) fs.PutText(pack + "\\" + name, "system");
  ws.OnBootSelected(20);  // 177 first: 175 is not on the page

  EXPECT_TRUE(ws.OnFilesDropped(-1, {pack}));

  EXPECT_EQ(*fs.Get(Texture("175")), TestPng(256, 256, "175"));
  // A picture is stored byte for byte, so the BMP's own bytes end up under the name -12.png. No
  // conversion takes place for pictures.
  EXPECT_EQ(*fs.Get(Texture("-12")), TestBmp(256, 256, 0x102030));
  EXPECT_EQ(*fs.Get(Texture("301")), TestPng(256, 256, "301"));
  // A package's texture is decoded and encoded anew as PNG, so there are no source bytes to
  // compare with; the colour is checked instead.
  EXPECT_EQ(FirstPixel(fs.Get(Texture("300"))), 0xFF0000u);
  EXPECT_EQ(FirstPixel(fs.Get(Texture("302"))), 0x0000FFu);
  // In turn: the file in the inner folder, the 256 by 128 picture, the package without "clet" and
  // the 64 pixel package.
  for (const char* boot : {"176", "400", "401", "402"}) EXPECT_FALSE(fs.Exists(Texture(boot))) << boot;

  // The new boots follow the list's, in the order of the files' names.
  ASSERT_EQ(view.list.size(), 57u);
  // "boot 301.png" sorts before "t20__300.fsh", so 301 is appended first. The message below sorts
  // the same boots by number, which is why the two orders differ.
  EXPECT_EQ(std::vector<std::string>(view.list.end() - 3, view.list.end()),
            (std::vector<std::string>{"301", "300", "302"}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // Some files taken and some refused makes a warning; the tests below expect plain information
  // when nothing was refused and an error when nothing was taken.
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
  // The 11 files are the 5 taken and the 6 refused; the folder "old" has a line but is not
  // counted. It comes first because folders are refused while the files are still being gathered,
  // before the files are tried in name order.
  EXPECT_EQ(dialogs.messages[0].text,
            "5 of 11 files taken, for boots -12, 175, 300, 301, 302.\n"
            "Added to the boot list: 300, 301, 302.\n"
            "\n"
            "Not taken:\n"
            "old: " + std::string(kFolderInFolderReason) + "\n"
            "400.png: The dimension must be 256x256\n"
            "cover.png: its name gives no boot number\n"
            "readme.txt: neither a PNG or BMP picture nor an FSH package\n"
            "t20__175.fsh: boot 175 is taken from 175.png\n"
            "t20__401.fsh: not a boot texture package (no texture named \"clet\")\n"
            "t20__402.fsh: The dimension must be 256x256");
  // The page starts at the first boot taken, -12, which was not on it.
  EXPECT_EQ(view.selectedRow, 5);
  // Slot 0 is where the page starts, so the texture just stored for -12 has to show there.
  EXPECT_NE(view.slots[0], nullptr);
}

TEST_F(ManyFilesTest, OneFileOnASlotGoesToThatSlotAndOtherwiseByItsName) {
  // Its name says 300 on purpose: dropped on a slot it must go to the slot's boot, dropped on the
  // list to boot 300.
  fs.Put("D:\\t20__300.fsh", Package(256, 0xFF0000));
  // Named as a package but only six bytes long, so the extension sends it to the package reader,
  // which has to refuse it.
  fs.Put("D:\\junk.fsh", Bytes{'S', 'H', 'P', 'I', 0, 0});
  // On slot 18 (boot 175): the package's texture becomes boot 175's.
  EXPECT_TRUE(ws.OnFilesDropped(18, {"D:\\t20__300.fsh"}));
  EXPECT_EQ(FirstPixel(fs.Get(Texture("175"))), 0xFF0000u);
  EXPECT_NE(view.slots[18], nullptr);
  // A single file that a slot accepts is not followed by any message.
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(ws.OnFilesDropped(19, {"D:\\junk.fsh"}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // Only the beginning is compared, because the text in the brackets is the package reader's own.
  EXPECT_TRUE(dialogs.messages[0].text.starts_with("junk.fsh: not a boot texture package (")) << dialogs.messages[0].text;
  EXPECT_FALSE(fs.Exists(Texture("176")));
  // The recorder keeps every message, so it is emptied here for the check further down that the
  // next drop brings none.
  dialogs.messages.clear();
  // A hidden picture is a file too: it goes to the slot.
  fs.Put("D:\\cover.png", TestPng(256, 256, "hidden"), /*hidden=*/true);
  EXPECT_TRUE(ws.OnFilesDropped(20, {"D:\\cover.png"}));
  // "cover.png" gives no boot, so the slot alone decided that it went to 177.
  EXPECT_EQ(*fs.Get(Texture("177")), TestPng(256, 256, "hidden"));
  EXPECT_TRUE(dialogs.messages.empty());

  // On the boot list: by its name, boot 300 added.
  EXPECT_TRUE(ws.OnFilesDropped(-1, {"D:\\t20__300.fsh"}));
  EXPECT_EQ(FirstPixel(fs.Get(Texture("300"))), 0xFF0000u);
  EXPECT_EQ(view.list.back(), "300");
  // The noun follows the number of files looked at, not the number taken, hence "1 of 1 file".
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"1 of 1 file taken, for boots 300.\n"
                                                      "Added to the boot list: 300."});
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
}

TEST_F(ManyFilesTest, SeveralFilesPickedInTheOpenDialogGoByTheirNames) {
  fs.Put("D:\\p\\176.png", TestPng(256, 256, "176"));
  fs.Put("D:\\p\\t20__177.fsh", Package(256, 0x00FF00));
  // Queues what the open dialog will return; it has to be in place before the click that opens the
  // dialog.
  dialogs.pickedFileSets.push_back({"D:\\p\\176.png", "D:\\p\\t20__177.fsh"});
  ws.OnSlotClick(0);  // boot -17: not where they go
  // Slot 0 was clicked, but with more than one file picked the names decide and the clicked slot's
  // boot gets nothing.
  EXPECT_FALSE(fs.Exists(Texture("-17")));
  EXPECT_EQ(*fs.Get(Texture("176")), TestPng(256, 256, "176"));
  EXPECT_EQ(FirstPixel(fs.Get(Texture("177"))), 0x00FF00u);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"2 of 2 files taken, for boots 176, 177."});
  // 176 and 177 are in the default list already, so it keeps its 54 boots and the message has no
  // line about added ones.
  EXPECT_EQ(view.list.size(), 54u);
}

TEST_F(ManyFilesTest, NothingTakenIsAnErrorAndChangesNothing) {
  fs.Put("D:\\a.png", TestPng(256, 256));
  // An empty drop and an empty folder leave no file to speak of and get the general text. A path
  // that is gone still counts as a file looked at, so it gives "0 of 1" with a refusal.
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::string told;
  } cases[] = {
      {"no file", {}, kNothingDroppedText},
      {"an empty folder", {"D:\\empty"}, kNothingDroppedText},
      {"a path that is gone", {"D:\\gone.png"}, "0 of 1 file taken.\n\nNot taken:\ngone.png: not found"},
      {"no boot in the name", {"D:\\a.png"}, "0 of 1 file taken.\n\nNot taken:\na.png: its name gives no boot number"},
  };
  fs.AddFolder("D:\\empty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round compares the complete list of texts, so messages of the round before must be
    // gone.
    dialogs.messages.clear();
    EXPECT_FALSE(ws.OnFilesDropped(-1, c.paths));  // on the boot list: by name
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.told});
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(view.list.size(), 54u);
  }
}

TEST_F(ManyFilesTest, ADropWhileAnImportRunsTakesNothing) {
  bool running = true;
  // A second Workspace, because the fixture's own has an empty callback in this place. The
  // callback captures `running` by reference, so that variable is declared first and outlives it.
  Workspace busy{{fs, dialogs, nullptr, [&] { return running; }, {}}, view, kTool};
  busy.SetTextureSize(256, 256);
  // A file that would be taken at any other time: right size, and a name that gives a boot. So the
  // refusal can come only from the running import.
  fs.Put("D:\\p\\300.png", TestPng(256, 256));
  EXPECT_FALSE(busy.OnFilesDropped(-1, {"D:\\p"}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kImportRunningText});
  EXPECT_FALSE(fs.Exists(Texture("300")));
}

// The same boot pack given to the window's TakeByName and to the intake
// as the command line gives it: the same boots taken, the same files
// refused with the same reasons, the same textures stored, and each file
// as the table says.
TEST(Intake, TheWindowAndTheCommandLineTakeAndRefuseTheSameFiles) {
  const std::string pack = "D:\\pack";
  Bytes damaged = TestPng(256, 256);
  // The 40 bytes still hold the 8-byte PNG signature and the 25-byte IHDR chunk that follows it,
  // so the file looks like a PNG of the right size and fails only when its data is read.
  damaged.resize(40);  // cut off inside the picture's data
  // Either `boot` is set and the file must be taken for it, or it is null and the file must be
  // refused. "191.png" holds the start of a JPEG, which shows that the content has the last word
  // over the extension.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* boot;    // taken for this boot, or
    std::string reason;  // refused with this reason ("": the reader's own words)
  } cases[] = {
      {"175.png", TestPng(256, 256, "175"), "175", ""},
      {"t20__175.png", TestPng(256, 256, "again"), nullptr, SameBootReason("175", "175.png")},
      {"-12.bmp", TestBmp(256, 256, 0x102030), "-12", ""},
      {"t20__300.fsh", Package(256, 0xFF0000), "300", ""},
      {"notes.png", TestPng(256, 256), nullptr, kNoBootInNameReason},
      {"175 (1).png", TestPng(256, 256), nullptr, kNoBootInNameReason},
      {"190.png", TestPng(128, 256), nullptr, "The dimension must be 256x256"},
      {"191.png", TestJpegHead(256, 256), nullptr, kNotPngOrBmpReason},
      {"192.png", damaged, nullptr, ""},
      {"t20__302.fsh", Bytes{'S', 'H', 'P', 'I', 0, 0}, nullptr, ""},
      {"thumbs.jpg", Bytes{'t', 'h', 'u', 'm', 'b'}, nullptr, kNotTextureFileReason},
  };
  // Two separate file systems with the same content, so that what one way in stores cannot be
  // mistaken for the work of the other.
  MemoryFileSystem windowFs, commandFs;
  for (MemoryFileSystem* fs : {&windowFs, &commandFs}) {
    fs->AddFolder(kFiles.TextureFolder());
    fs->AddFolder(pack);
    fs->AddFolder(pack + "\\old");
    for (const Case& c : cases) fs->Put(pack + "\\" + c.name, c.bytes);
  }
  DialogRecorder dialogs;
  FakeWorkspaceView view;
  Workspace ws{{windowFs, dialogs, nullptr, {}, {}}, view, kTool};
  ws.SetTextureSize(256, 256);
  ws.FillDefaults();
  EXPECT_TRUE(ws.TakeByName({pack, "D:\\gone.png"}));
  // The boot list decides only which boots count as added.
  IntakeRules rules;
  // Has to match the list FillDefaults gave the window, or the two would disagree about which
  // boots are new.
  rules.listed = DefaultBootNumbers();
  const TakenFiles taken = TakeFiles(commandFs, kFiles, {{pack, std::nullopt}, {"D:\\gone.png", std::nullopt}}, rules);

  // The window's message is made of the same facts.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{TakenFilesText(taken)});
  // The order in which the files were tried, by name, which puts "-12.bmp" ahead of "175.png".
  EXPECT_EQ(taken.boots, (std::vector<std::string>{"-12", "175", "300"}));
  EXPECT_EQ(taken.sources, (std::vector<std::string>{pack + "\\-12.bmp", pack + "\\175.png", pack + "\\t20__300.fsh"}));
  EXPECT_EQ(taken.added, std::vector<std::string>{"300"});
  EXPECT_EQ(view.list.back(), "300");
  // The 11 files of the table and gone.png make 12.
  EXPECT_EQ(taken.files, std::size(cases) + 1) << "the files and the missing one, not the folder old";
  for (const std::string& boot : taken.boots) {
    ASSERT_NE(commandFs.Get(kFiles.TexturePath(boot)), nullptr) << boot;
    // Compares the two stores with each other, which also covers the package's texture, whose PNG
    // bytes do not appear in the table.
    EXPECT_EQ(*commandFs.Get(kFiles.TexturePath(boot)), *windowFs.Get(kFiles.TexturePath(boot))) << boot;
  }
  EXPECT_EQ(*commandFs.Get(kFiles.TexturePath("175")), TestPng(256, 256, "175"));

  std::map<std::string, RefusedFile> refused;
  for (const RefusedFile& r : taken.refused) refused[r.name] = r;
  // The map is keyed by name, so equal sizes prove that no two refusals shared a name and none was
  // overwritten.
  ASSERT_EQ(refused.size(), taken.refused.size());
  EXPECT_EQ(refused["old"].reason, kFolderInFolderReason);
  EXPECT_EQ(refused["old"].path, pack + "\\old");
  EXPECT_EQ(refused["gone.png"].reason, kNotFoundReason);
  EXPECT_EQ(refused["gone.png"].path, "D:\\gone.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For a file to be refused the search is for "", which is among no taken boots. "t20__175.png"
    // needs this: boot 175 is taken, but from another file.
    const bool wasTaken = std::find(taken.boots.begin(), taken.boots.end(), c.boot ? c.boot : "") != taken.boots.end();
    EXPECT_EQ(wasTaken, c.boot != nullptr);
    EXPECT_EQ(refused.count(c.name), c.boot ? 0u : 1u);
    // Stops before the lookups below, since operator[] on the map would add an empty entry for a
    // file that was not refused.
    if (c.boot) continue;
    // An empty reason in the table means the words come from a reader; those two files are checked
    // after the loop.
    if (!c.reason.empty()) {
      EXPECT_EQ(refused[c.name].reason, c.reason);
    }
    EXPECT_EQ(refused[c.name].path, pack + "\\" + c.name);
  }
  EXPECT_FALSE(refused["192.png"].reason.empty());
  EXPECT_TRUE(refused["t20__302.fsh"].reason.starts_with("not a boot texture package (")) << refused["t20__302.fsh"].reason;
}

// BOOT=PICTURE: the file goes to that boot whatever its name, read as a
// picture unless named as a package, before the files that go by name.
TEST(Intake, AFileForAGivenBootGoesThereWhateverItsNameAndComesFirst) {
  MemoryFileSystem fs;
  fs.AddFolder(kFiles.TextureFolder());
  fs.AddFolder("D:\\pack");
  // The folder is the first item given, yet its 175.png must lose boot 175 to red.png, which was
  // given for that boot.
  fs.Put("D:\\pack\\175.png", TestPng(256, 256, "by name"));
  fs.Put("D:\\pick\\red.png", TestPng(256, 256, "red"));
  // A PNG under a .txt name: with a boot given, an unknown extension is tried as a picture.
  // photo.jpg goes the same way but fails on its content.
  fs.Put("D:\\pick\\notes.txt", TestPng(256, 256, "txt"));
  fs.Put("D:\\pick\\photo.jpg", TestJpegHead(256, 256));
  // A texture left read-only is replaced all the same, by a plain file.
  fs.Put(kFiles.TexturePath("177"), TestPng(256, 256, "old"));
  fs.SetReadOnlyAttribute(kFiles.TexturePath("177"));
  const TakenFiles taken = TakeFiles(fs, kFiles,
                                     {{"D:\\pack", std::nullopt},
                                      {"D:\\pick\\red.png", "175"},
                                      {"D:\\pick\\photo.jpg", "176"},
                                      {"D:\\pick\\notes.txt", "177"},
                                      {"D:\\pick\\gone.png", "178"}},
                                     IntakeRules{});
  // Three files with a given boot, one from the folder, and the missing gone.png.
  EXPECT_EQ(taken.files, 5u);
  EXPECT_EQ(taken.boots, (std::vector<std::string>{"175", "177"}));
  // These rules list no boots, so each boot taken counts as new.
  EXPECT_EQ(taken.added, taken.boots);
  EXPECT_EQ(*fs.Get(kFiles.TexturePath("175")), TestPng(256, 256, "red"));
  EXPECT_EQ(*fs.Get(kFiles.TexturePath("177")), TestPng(256, 256, "txt"));
  EXPECT_TRUE(fs.IsPlainFile(kFiles.TexturePath("177")));
  ASSERT_EQ(taken.refused.size(), 3u);
  // Given last but refused first, because a missing path is noticed while the items are gathered,
  // before any file is read.
  EXPECT_EQ(taken.refused[0].path, "D:\\pick\\gone.png");
  EXPECT_EQ(taken.refused[0].reason, kNotFoundReason);
  EXPECT_EQ(taken.refused[1].name, "photo.jpg");
  EXPECT_EQ(taken.refused[1].reason, kNotPngOrBmpReason);
  EXPECT_EQ(taken.refused[2].path, "D:\\pack\\175.png");
  EXPECT_EQ(taken.refused[2].reason, SameBootReason("175", "red.png"));
  EXPECT_FALSE(fs.Exists(kFiles.TexturePath("176")));

  // The new boots' limit, and the boots already listed beyond it.
  MemoryFileSystem limited;
  limited.AddFolder(kFiles.TextureFolder());
  for (const char* name : {"300.png", "301.png", "175.png"}) limited.Put(std::string("D:\\") + name, TestPng(256, 256));
  IntakeRules rules;
  rules.listed = {"175"};
  rules.maxNewBoots = 1;
  const TakenFiles few =
      TakeFiles(limited, kFiles, {{"D:\\300.png", {}}, {"D:\\301.png", {}}, {"D:\\175.png", {}}}, rules);
  // Tried in name order, not as given: 175 is listed and leaves the limit untouched, 300 uses up
  // the one new boot, and 301 is refused.
  EXPECT_EQ(few.boots, (std::vector<std::string>{"175", "300"}));
  EXPECT_EQ(few.added, std::vector<std::string>{"300"});
  ASSERT_EQ(few.refused.size(), 1u);
  EXPECT_EQ(few.refused[0].name, "301.png");
  EXPECT_EQ(few.refused[0].reason, TooManyNewBootsReason(1));
}

TEST(TakenFilesText, AtMostTenRefusalsThenHowManyMore) {
  TakenFiles taken;
  // One file taken and the twelve refused below.
  taken.files = 13;
  taken.boots = {"175"};
  taken.transparent = 1;
  for (int i = 0; i < 12; ++i) taken.refused.push_back({"f" + std::to_string(i) + ".txt", "why"});
  std::string expected =
      "1 of 13 files taken, for boots 175.\n1 picture has transparent parts: in the game they come out black.\n\n"
      "Not taken:";
  // Ten lines are the default limit, so f10.txt and f11.txt are left for "and 2 more".
  for (int i = 0; i < 10; ++i) expected += "\nf" + std::to_string(i) + ".txt: why";
  EXPECT_EQ(TakenFilesText(taken), expected + "\nand 2 more");
  // The log's text names every one.
  EXPECT_EQ(TakenFilesText(taken, taken.refused.size()), expected + "\nf10.txt: why\nf11.txt: why");
}

// A drop with more refusals than the message names: tarvex.log names every
// one with its reason.
TEST(TakenFilesText, TheLogNamesEveryFileNotTaken) {
  MemoryFileSystem fs;
  DialogRecorder dialogs;
  FakeWorkspaceView view;
  std::vector<std::pair<std::string, std::string>> logged;
  // The last callback receives what is logged; it writes to `logged`, which is therefore declared
  // before the Workspace.
  Workspace ws{{fs, dialogs, nullptr, {}, [&](const std::string& what, const std::string& text) {
                  logged.emplace_back(what, text);
                }},
               view, kTool};
  ws.SetTextureSize(256, 256);
  ws.FillDefaults();
  const std::string pack = "D:\\pack";
  fs.AddFolder(kFiles.TextureFolder());
  fs.Put(pack + "\\175.png", TestPng(256, 256, "175"));
  // Fourteen refusals against the ten a message names, so the dialog ends with "and 4 more".
  for (int i = 0; i < 14; ++i) fs.PutText(pack + "\\note" + std::to_string(i) + ".txt", "x");
  ws.OnFilesDropped(-1, {pack});

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.messages[0].text.ends_with("\nand 4 more")) << dialogs.messages[0].text;
  // One entry for the whole drop, not one per file; the loop below searches that single text. The
  // line break in front of each name ties the match to the start of a line.
  ASSERT_EQ(logged.size(), 1u);
  for (int i = 0; i < 14; ++i)
    EXPECT_NE(logged[0].second.find("\nnote" + std::to_string(i) + ".txt: " + kNotTextureFileReason), std::string::npos)
        << i << "\n" << logged[0].second;
  // No "and N more" at the end: the log's text was not cut short.
  EXPECT_EQ(logged[0].second.find("more"), std::string::npos);
}

// The textures that wait for boots outside the list, as IMPORT would skip
// them: only names the import reads (B.png).
TEST_F(ManyFilesTest, TexturesOfBootsOutsideTheListAreCounted) {
  // Only 300.png and -40.png count at first. 175 is listed, "0300" is not how a boot number is
  // written, "x" is no number, and 301.bmp has the wrong extension.
  for (const char* name : {"175.png", "300.png", "-40.png", "0300.png", "x.png", "301.bmp"})
    fs.Put(kFiles.TextureFolder() + "\\" + name, TestPng(256, 256));
  EXPECT_EQ(ws.TexturesNotListed(), 2u);
  EXPECT_EQ(TexturesNotListedText(2), "2 textures not in list");
  // With the list emptied, 175.png no longer belongs to a listed boot and becomes the third.
  ws.Clear();
  EXPECT_EQ(ws.TexturesNotListed(), 3u);
}

}  // namespace
}  // namespace tarvex
