#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include "base/text_match.h"
#include "formats/pictures/testing/picture_fixtures.h"
#include "platform/testing/port_recorders.h"
#include "platform/testing/memory_files.h"
#include "workspace/testing/fake_workspace_view.h"

namespace tarvex {
namespace {

const std::string kTool = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
const GameFiles kFiles = GameFiles::OfToolFolder(kTool);

class WorkspaceTest : public ::testing::Test {
 protected:
  WorkspaceTest() {
    fs.AddFolder(kFiles.TextureFolder());
    ws.SetTextureSize(256, 256);
    // The files read outside the tool folder: the picked and dropped ones.
    fs.onAccess = [this](const std::string& op, const std::string& path) {
      if (op == "read" && !path.starts_with(kTool)) picturesRead.push_back(path);
    };
  }
  std::string Texture(const std::string& boot) { return kFiles.TexturePath(boot); }
  std::vector<std::string> Labels() { return {view.labels.begin(), view.labels.end()}; }

  MemoryFileSystem fs;
  DialogRecorder dialogs;
  FakeWorkspaceView view;
  std::vector<std::string> logged;  // "what: message" of each refusal logged
  Workspace ws{{fs, dialogs, nullptr, {},
                [this](const std::string& what, const std::string& message) { logged.push_back(what + ": " + message); }},
               view, kTool};
  std::vector<std::string> picturesRead;
};

std::vector<std::string> Range(int from, int to) {
  std::vector<std::string> r;
  for (int k = from; k <= to; ++k) r.push_back(std::to_string(k));
  return r;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(WorkspaceTest, DefaultBootsAndThePagesTheyGive) {
  ws.FillDefaults();
  ASSERT_EQ(view.list, Join({Range(-17, 0), Range(175, 179), Range(187, 217)}));
  EXPECT_EQ(view.list.size(), 54u);
  EXPECT_EQ(view.selectedRow, 0);

  struct Case {
    int position;
    std::vector<std::string> labels;
  } cases[] = {
      {0, Join({Range(-17, 0), Range(175, 179), Range(187, 198)})},
      {17, Join({Range(0, 0), Range(175, 179), Range(187, 215)})},
      {53, Join({{"217"}, std::vector<std::string>(34, "")})},
  };
  for (const auto& c : cases) {
    if (c.position != 0) ws.OnBootSelected(c.position);
    EXPECT_EQ(Labels(), c.labels) << c.position;
  }
}

TEST_F(WorkspaceTest, PageDrawsTheTexturesThatDecode) {
  fs.Put(Texture("175"), TestPng(256, 256));
  fs.Put(Texture("-17"), Bytes{'n', 'o', 'p', 'e'});  // not a picture: blank, no message
  ws.FillDefaults();
  EXPECT_NE(view.slots[18], nullptr);
  EXPECT_EQ(view.slots[0], nullptr);
  EXPECT_EQ(view.draws, 1);
  EXPECT_TRUE(dialogs.messages.empty());

  // Moving the page clears what the slots showed before.
  ws.OnBootSelected(1);
  EXPECT_EQ(view.slots[18], nullptr);
  EXPECT_NE(view.slots[17], nullptr);
}

TEST_F(WorkspaceTest, LoadTextureChecksTheSizeAndCopiesByteForByte) {
  ws.FillDefaults();
  const std::string picked = "D:\\pics\\boot.bmp";
  const Bytes bmp = TestBmp(256, 256, 0x3366CC);

  // Whatever the packer refuses, the slot refuses, each with its own true
  // words: a JPEG named .bmp, a damaged or run-length encoded BMP (which
  // Windows would show), a missing file; a header beyond the limits is
  // refused as a wrong size is.
  const std::string wrongSize = "The dimension must be 256x256";
  const std::string notPngOrBmp =
      "boot.bmp is not a PNG or BMP picture, whatever its name says. Save it as PNG or BMP in a picture editor, "
      "then choose it again.";
  const std::string again = " Save it again as PNG or BMP in a picture editor, then choose it again.";
  struct Case {
    const char* name;
    std::optional<Bytes> file;  // none: there is no such file
    std::string told;           // empty: taken
    bool unreadable = false;
  } cases[] = {
      {"256x255", TestPng(256, 255), wrongSize},
      {"255x256", TestBmp(255, 256, 0), wrongSize},
      {"larger than any picture taken", PictureBomb(), wrongSize},
      {"cut off", Bytes{'B', 'M'}, "The picture cannot be decoded: boot.bmp: the BMP picture's header is cut off." + again},
      {"run-length encoded BMP", TestRleBmp(256, 256),
       "The picture cannot be decoded: boot.bmp: cannot decode the BMP picture: BMP RLE." + again},
      {"JPEG", TestJpegHead(256, 256), notPngOrBmp},
      {"text", Bytes{'h', 'i'}, notPngOrBmp},
      {"no such file", std::nullopt, "There is no file " + picked + ". Choose a picture that is there."},
      {"unreadable", bmp,
       "The picture cannot be read: cannot read " + picked + ": read error. Close the program that holds it, or copy "
       "it to a folder of yours, then choose it again.",
       true},
      {"256x256", bmp, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file) fs.Put(picked, *c.file);
    else (void)fs.DeleteFile(picked);
    fs.unreadable.clear();
    if (c.unreadable) fs.unreadable.insert(AsciiLowerText(picked));  // the fake keys paths in lower case
    dialogs.messages.clear();
    logged.clear();
    dialogs.pickedFiles.push_back("  " + picked + " ");
    ws.OnSlotClick(18);  // boot 175
    if (c.told.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_TRUE(logged.empty());
      ASSERT_TRUE(fs.Exists(Texture("175")));
      EXPECT_EQ(*fs.Get(Texture("175")), bmp);
      EXPECT_NE(view.slots[18], nullptr);
    } else {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.told});
      EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
      EXPECT_EQ(logged, std::vector<std::string>{"pick for boot 175 from " + picked + ": " + c.told});
      EXPECT_FALSE(fs.Exists(Texture("175")));
      EXPECT_EQ(view.slots[18], nullptr);
    }
  }
  // The dialog's blanks around the path are not part of it.
  EXPECT_EQ(picturesRead, std::vector<std::string>(std::size(cases) - 1, picked));
  EXPECT_EQ(dialogs.openFileTitles.back(), "Open File");
  // The written filter first; ready-made packages beside it.
  EXPECT_EQ(dialogs.openFileFilters.back(),
            (std::vector<FileFilter>{{"PNG or BMP file (*.png;*.bmp)", "*.png;*.bmp"}, {"Boot package (*.fsh)", "*.fsh"}}));
}

TEST_F(WorkspaceTest, CancelAndBlankSlotsChangeNothing) {
  ws.FillDefaults();
  fs.Put("D:\\a.png", TestPng(256, 256));
  dialogs.pickedFiles.push_back("D:\\a.png");
  ws.OnSlotClick(0);
  ws.OnSlotClick(1);  // cancelled
  EXPECT_EQ(picturesRead, std::vector<std::string>{"D:\\a.png"});
  EXPECT_FALSE(fs.Exists(Texture("-16")));
  EXPECT_EQ(view.slots[1], nullptr);

  // A slot past the end of the list stands for no boot: no dialog, no file.
  ws.OnBootSelected(53);
  dialogs.pickedFiles.push_back("D:\\a.png");
  ws.OnSlotClick(5);
  EXPECT_EQ(dialogs.openFileTitles.size(), 2u);
  EXPECT_FALSE(fs.Exists(Texture("")));
}

TEST_F(WorkspaceTest, AFailedCopyIsReportedAndTheSlotKeepsItsPicture) {
  fs.Put(Texture("-14"), TestPng(256, 256, "old"));
  ws.FillDefaults();
  const PictureRef before = view.slots[3];
  ASSERT_NE(before, nullptr);
  fs.Put("D:\\a.png", TestPng(256, 256, "new"));
  fs.SetReadOnly(Texture("-14"));  // held open by another program
  dialogs.pickedFiles.push_back("D:\\a.png");
  ws.OnSlotClick(3);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text.rfind("The texture of boot -14 was not saved: ", 0), 0u) << dialogs.messages[0].text;
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(view.slots[3], before);
  EXPECT_EQ(*fs.Get(Texture("-14")), TestPng(256, 256, "old"));
}

TEST_F(WorkspaceTest, AddAppendsTheRangeOrRefuses) {
  struct Case {
    const char* from;
    const char* to;
    std::size_t size;        // list size afterwards, from the 54 defaults
    const char* message;     // nullptr: none
  } cases[] = {
      {"1", "101", 155, nullptr},
      {"5", "3", 54, nullptr},
      {"-3", "-3", 55, nullptr},
      {"7", "10006", 54 + 10000, nullptr},
      {"7", "10007", 54, kAddLimitText},
      {"-9223372036854775808", "9223372036854775807", 54, kAddLimitText},
      {"", "5", 54, kEnterNumberText},
      {"1", "", 54, kEnterNumberText},
      {":", "5", 54, kEnterNumberText},
      {"1", ";", 54, kEnterNumberText},
      {"-", "5", 54, kEnterNumberText},
      {"1-2", "5", 54, kEnterNumberText},
      {"99999999999999999999", "5", 54, kEnterNumberText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    ws.Reset();
    dialogs.messages.clear();
    view.fromText = c.from;
    view.toText = c.to;
    ws.OnBootSelected(5);
    ws.Add();
    EXPECT_EQ(ws.bootList().size(), c.size);
    EXPECT_EQ(view.list.size(), c.size);
    if (c.message) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(ws.selected(), 5);  // nothing changed
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(view.selectedRow, 0);
      EXPECT_EQ(view.labels[0], "-17");
    }
  }
  ws.Reset();
  view.fromText = "-3";
  view.toText = "-1";
  ws.Add();
  EXPECT_EQ(std::vector<std::string>(ws.bootList().end() - 3, ws.bootList().end()),
            (std::vector<std::string>{"-3", "-2", "-1"}));
}

TEST_F(WorkspaceTest, ClearEmptiesTheListButKeepsTheSlots) {
  fs.Put(Texture("-17"), TestPng(256, 256));
  ws.FillDefaults();
  ws.Clear();
  EXPECT_TRUE(view.list.empty());
  EXPECT_EQ(view.labels[0], "-17");
  EXPECT_NE(view.slots[0], nullptr);
  // A slot still writes the texture of the number its label shows.
  fs.Put("D:\\b.png", TestPng(256, 256, "b"));
  dialogs.pickedFiles.push_back("D:\\b.png");
  ws.OnSlotClick(1);
  EXPECT_EQ(*fs.Get(Texture("-16")), TestPng(256, 256, "b"));

  // ADD on the empty list then starts a fresh one.
  view.fromText = "5";
  view.toText = "6";
  ws.Add();
  EXPECT_EQ(view.list, (std::vector<std::string>{"5", "6"}));
  EXPECT_EQ(view.labels[0], "5");
  EXPECT_EQ(view.labels[2], "");
}

// Removing a picked texture redraws every slot from the files: each slot
// of that boot goes blank (a list may hold a number twice), the others keep
// their pictures, and the labels stay, also after CLEAR emptied the list.
TEST_F(WorkspaceTest, RemovingATextureRedrawsEverySlotOfItsBoot) {
  fs.Put(Texture("5"), TestPng(256, 256, "five"));
  fs.Put(Texture("6"), TestPng(256, 256, "six"));
  view.fromText = "5";
  view.toText = "6";
  ws.Clear();
  ws.Add();
  ws.Add();  // 5, 6, 5, 6
  ASSERT_NE(view.slots[2], nullptr);
  ws.Clear();
  EXPECT_TRUE(ws.HasTexture("5"));
  EXPECT_FALSE(ws.HasTexture("7"));
  EXPECT_FALSE(ws.HasTexture(""));

  ASSERT_TRUE(ws.RemoveTexture("5").ok());
  EXPECT_FALSE(fs.Exists(Texture("5")));
  EXPECT_EQ(view.slots[0], nullptr);
  EXPECT_EQ(view.slots[2], nullptr);
  EXPECT_NE(view.slots[1], nullptr);
  EXPECT_NE(view.slots[3], nullptr);
  EXPECT_EQ(Labels()[0], "5");
  EXPECT_EQ(ws.BootOfSlot(2), "5");
  EXPECT_EQ(ws.BootOfSlot(4), "");

  // A texture that cannot be deleted says why and still shows.
  fs.SetReadOnly(Texture("6"));
  Status refused = ws.RemoveTexture("6");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("access denied"), std::string::npos);
  EXPECT_NE(view.slots[1], nullptr);
}

TEST(FilterKey, DigitsColonSemicolonMinusEnterBackspacePassShortcutsEditTabMoves) {
  std::string passed;
  for (int code = 0; code < 256; ++code)
    if (FilterKey(code) == KeyVerdict::Pass) passed += static_cast<char>(code);
  EXPECT_EQ(passed, std::string("\b\r-0123456789:;"));
  // The editing shortcuts arrive as control characters and do their work
  // instead of deleting the selection; Tab is not the field's.
  EXPECT_EQ(FilterKey(1), KeyVerdict::SelectAll);
  EXPECT_EQ(FilterKey(3), KeyVerdict::Copy);
  EXPECT_EQ(FilterKey(24), KeyVerdict::Cut);
  EXPECT_EQ(FilterKey(22), KeyVerdict::Paste);
  EXPECT_EQ(FilterKey(9), KeyVerdict::Navigate);
  for (int code : {26, 27, 97 /* a */, 32 /* blank */, 127, 0xE9}) EXPECT_EQ(FilterKey(code), KeyVerdict::Refuse) << code;
}

TEST(FilterPastedText, KeepsWhatTypingLetsIn) {
  struct Case {
    const char* pasted;
    const char* kept;
  } cases[] = {
      {"175", "175"},
      {"-3", "-3"},
      {"Boot 175\r\n", "175"},     // letters, blanks, line ends go
      {"1\t2\b3", "123"},            // so do Tab and Backspace
      {"12:34;", "12:34;"},
      {"\xE9\xB2", ""},              // 8-bit characters
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterPastedText(c.pasted), c.kept) << c.pasted;
}

TEST_F(WorkspaceTest, ADroppedFileIsTakenAsIfPicked) {
  ws.FillDefaults();
  fs.Put("D:\\pics\\new boot.PNG", TestPng(256, 256, "dropped"));
  fs.Put("D:\\pics\\small.bmp", TestBmp(128, 128, 0));
  fs.Put("D:\\pics\\boot.jpg", TestJpegHead(256, 256));

  EXPECT_TRUE(ws.OnFilesDropped(18, {"D:\\pics\\new boot.PNG"}));  // boot 175
  EXPECT_EQ(*fs.Get(Texture("175")), TestPng(256, 256, "dropped"));
  EXPECT_NE(view.slots[18], nullptr);
  EXPECT_EQ(picturesRead, std::vector<std::string>{"D:\\pics\\new boot.PNG"});
  EXPECT_TRUE(dialogs.openFileTitles.empty());  // no dialog
  EXPECT_TRUE(dialogs.messages.empty());

  // The same check as a pick: the wrong size is told and changes nothing.
  EXPECT_FALSE(ws.OnFilesDropped(19, {"D:\\pics\\small.bmp"}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"The dimension must be 256x256"});
  EXPECT_FALSE(fs.Exists(Texture("176")));
}

// One file on a slot that is no picture or package by its name is refused,
// and so is every drop while an import runs.
TEST_F(WorkspaceTest, ARefusedDropOnASlotSaysWhy) {
  ws.FillDefaults();
  fs.Put("D:\\pics\\boot.jpg", TestJpegHead(256, 256));
  EXPECT_FALSE(ws.OnFilesDropped(20, {"D:\\pics\\boot.jpg"}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kDropNotPngOrBmpText});
  EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
  EXPECT_FALSE(fs.Exists(Texture("177")));
  EXPECT_TRUE(dialogs.openFileTitles.empty());
}

// A read-only or hidden picture is stored as a plain texture file: the next
// pick for the boot can replace it, and the import sees it.
TEST_F(WorkspaceTest, TheTextureIsAPlainFileWhateverThePickedFileIs) {
  ws.FillDefaults();
  fs.Put("D:\\pics\\readonly.png", TestPng(256, 256, "read-only"));
  fs.SetReadOnlyAttribute("D:\\pics\\readonly.png");
  fs.Put("D:\\pics\\hidden.png", TestPng(256, 256, "hidden"), /*hidden=*/true);
  fs.Put("D:\\pics\\plain.png", TestPng(256, 256, "plain"));
  // An earlier program's copy left the texture read-only and hidden.
  fs.Put(Texture("-15"), TestPng(256, 256, "old"), /*hidden=*/true);
  fs.SetReadOnlyAttribute(Texture("-15"));

  for (const char* picked : {"D:\\pics\\readonly.png", "D:\\pics\\hidden.png", "D:\\pics\\plain.png"}) {
    SCOPED_TRACE(picked);
    for (int slot : {0, 2}) {  // boots -17 (new texture) and -15
      dialogs.pickedFiles.push_back(picked);
      ws.OnSlotClick(slot);
      const std::string texture = Texture(slot == 0 ? "-17" : "-15");
      EXPECT_EQ(*fs.Get(texture), *fs.Get(picked));
      EXPECT_TRUE(fs.IsPlainFile(texture));
      EXPECT_FALSE(fs.HasReadOnlyAttribute(texture));
    }
  }
  EXPECT_TRUE(dialogs.messages.empty()) << ::testing::PrintToString(dialogs.Texts());
}

// The picked file is read once: what is checked is what is shown and
// stored, even when the file changes right after.
TEST_F(WorkspaceTest, OneReadingOfThePickedFileIsCheckedShownAndStored) {
  ws.FillDefaults();
  const std::string picked = "D:\\pics\\boot.png";
  const Bytes good = TestPng(256, 256, "good");
  fs.Put(picked, good);
  int reads = 0;
  bool changed = false;
  fs.onAccess = [&](const std::string& op, const std::string& path) {
    if (op == "read" && path == picked) {
      ++reads;
    } else if (reads > 0 && !changed) {
      // Another program writes the file right after it has been read.
      changed = true;
      fs.Put(picked, TestJpegHead(256, 256));
    }
  };
  dialogs.pickedFiles.push_back(picked);
  ws.OnSlotClick(18);
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(*fs.Get(Texture("175")), good);
  ASSERT_NE(view.slots[18], nullptr);
  EXPECT_EQ(view.slots[18]->width, 256);
}

// A pick whose dialog was opened before IMPORT, or a drop, that arrives
// while the import runs changes nothing and says why.
TEST_F(WorkspaceTest, APickOrDropDuringAnImportChangesNothing) {
  bool importing = false;
  Workspace busy{{fs, dialogs, nullptr, [&] { return importing; }, {}}, view, kTool};
  busy.SetTextureSize(256, 256);
  busy.FillDefaults();
  const Bytes old = TestPng(256, 256, "old");
  fs.Put(Texture("175"), old);
  fs.Put("D:\\pics\\new.png", TestPng(256, 256, "new"));
  busy.OnBootSelected(0);
  const PictureRef shown = view.slots[18];
  ASSERT_NE(shown, nullptr);

  // The dialog was open when IMPORT was clicked.
  dialogs.whileOpen = [&] { importing = true; };
  dialogs.pickedFiles.push_back("D:\\pics\\new.png");
  busy.OnSlotClick(18);
  dialogs.whileOpen = nullptr;
  // A click or a drop during the import.
  dialogs.pickedFiles.push_back("D:\\pics\\new.png");
  busy.OnSlotClick(18);
  EXPECT_FALSE(busy.OnFilesDropped(18, {"D:\\pics\\new.png"}));

  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(3, kImportRunningText));
  EXPECT_EQ(dialogs.openFileTitles.size(), 1u);
  EXPECT_EQ(*fs.Get(Texture("175")), old);
  EXPECT_EQ(view.slots[18], shown);
  EXPECT_TRUE(picturesRead.empty()) << "the picture is not even read";

  // Once it has ended, the same pick goes through.
  importing = false;
  dialogs.messages.clear();
  busy.OnSlotClick(18);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(*fs.Get(Texture("175")), *fs.Get("D:\\pics\\new.png"));
}

// The game's texture keeps no transparency: a picked picture with
// transparent or half-transparent pixels is taken, the user is told once,
// and its slot is tagged, then and whenever the page shows it.
TEST_F(WorkspaceTest, TransparencyIsToldOnceAndTheSlotTagged) {
  ws.FillDefaults();
  struct Case {
    const char* what;
    std::uint32_t argb;
    bool tagged;
  } cases[] = {
      {"opaque", 0xFF3366CC, false},
      {"half transparent", 0x803366CC, true},
      {"transparent", 0x003366CC, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.messages.clear();
    fs.Put("D:\\pics\\boot.png", TestPng(256, 256, "", c.argb));
    dialogs.pickedFiles.push_back("D:\\pics\\boot.png");
    ws.OnSlotClick(18);
    EXPECT_EQ(*fs.Get(Texture("175")), *fs.Get("D:\\pics\\boot.png"));
    ASSERT_NE(view.slots[18], nullptr);
    if (c.tagged) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kTransparencyText});
      EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
      EXPECT_EQ(view.tags[18], kNoAlphaTag);
      EXPECT_EQ(view.tagTooltips[18], kNoAlphaTooltip);
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
      EXPECT_EQ(view.tags[18], "");
    }
    // Showing the page again keeps the tag, without a message.
    dialogs.messages.clear();
    ws.OnBootSelected(0);
    EXPECT_EQ(view.tags[18], c.tagged ? kNoAlphaTag : "");
    EXPECT_TRUE(dialogs.messages.empty());
  }
}

TEST(SlotPlaces, GridFromTheLayoutTables) {
  EXPECT_EQ(kSlotPlaces[0].picture, (Rect{245, 61, 88, 88}));
  EXPECT_EQ(kSlotPlaces[0].label, (Rect{246, 45, 25, 17}));
  EXPECT_EQ(kSlotPlaces[6].picture, (Rect{822, 61, 88, 88}));
  EXPECT_EQ(kSlotPlaces[7].picture, (Rect{246, 173, 88, 88}));
  EXPECT_EQ(kSlotPlaces[7].label, (Rect{246, 157, 25, 17}));
  EXPECT_EQ(kSlotPlaces[34].picture, (Rect{823, 509, 88, 88}));
  EXPECT_EQ(kSlotPlaces[34].label, (Rect{822, 493, 25, 17}));
  for (const auto& s : kSlotPlaces) EXPECT_EQ(s.label.y + 16, s.picture.y);
  // Points inside a picture area belong to its slot; the gaps, the labels
  // and the rest of the window to none.
  EXPECT_EQ(SlotAt(245, 61), 0);
  EXPECT_EQ(SlotAt(245 + 87, 61 + 87), 0);
  EXPECT_EQ(SlotAt(245 + 88, 61), -1);
  EXPECT_EQ(SlotAt(250, 50), -1);
  EXPECT_EQ(SlotAt(900, 590), 34);
  EXPECT_EQ(SlotAt(100, 100), -1);
}

}  // namespace
}  // namespace tarvex
