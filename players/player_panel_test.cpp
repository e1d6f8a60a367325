#include "players/player_panel.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/game_files.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"
#include "players/player_list.h"

namespace tarvex {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kTool[] = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
const std::string kIdFile = GameFiles::OfToolFolder(kTool).PlayerListPath();

struct ViewRecorder final : PlayerPanelView {
  std::vector<std::string> names;
  int selected = -1;
  std::string idLine = kPlayerIdLineStart;
  std::vector<std::string> results;
  std::vector<std::string> extents;  // every text the extent was fitted to
  std::string searchText = kPlayerSearchPrompt;

  void SetNames(const std::vector<std::string>& n) override {
    names = n;
    selected = -1;
  }
  void SelectName(int index) override { selected = index; }
  void SetIdLine(const std::string& t) override { idLine = t; }
  void SetResults(const std::vector<std::string>& e) override { results = e; }
  void SetResultExtentFor(const std::string& t) override { extents.push_back(t); }
  void SetSearchText(const std::string& t) override { searchText = t; }
};

struct PlayerPanelTest : ::testing::Test {
  MemoryFileSystem files;
  DialogRecorder dialogs;
  ViewRecorder view;
  int checks = 0;
  bool installed = true;
  PlayerPanel panel{view, files, dialogs, kTool, [this] {
                      ++checks;
                      return installed;
                    }};

  void LoadText(const std::string& text) {
    files.PutText(kIdFile, text);
    panel.Load();
  }
  void Search(const std::string& text) { panel.OnSearchKey(13, text); }
};

TEST(PlayerFile, OnlyCrLfEndsALineAndEmptyLinesAreDropped) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a,1,2", {"a,1,2"}},                           // the last line needs no line end
      {"a,1,2\r\nb,3,4\r\n", {"a,1,2", "b,3,4"}},
      {"\r\n\r\na\r\n\r\n\r\nb\r\n\r\n", {"a", "b"}},  // empty lines between and around
      {"a,1,2\nb,3,4\n", {"a,1,2\nb,3,4\n"}},          // LF alone: one single line
      {"a\rb\r\n\n", {"a\rb", "\n"}},                  // CR alone stays; so does a lone LF line
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitPlayerLines(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(PlayerFile, FieldsSplitAtCommasWithoutTrimmingAndMissingOnesEmpty) {
  struct Case {
    const char* line;
    const char* name;
    const char* boot;
    const char* player;
    int count;
  };
  const Case cases[] = {
      {"Kaka,12,345", "Kaka", "12", "345", 3},
      {"Kaka,12,345,extra,more", "Kaka", "12", "345", 3},
      {" Kaka , 12 ,345 ", " Kaka ", " 12 ", "345 ", 3},
      {"Kaka,12", "Kaka", "12", "", 2},
      {"Kaka", "Kaka", "", "", 1},
      {",,", "", "", "", 3},
  };
  for (const auto& c : cases) {
    PlayerFields f = SplitPlayerLine(c.line);
    EXPECT_EQ(f.name, c.name) << c.line;
    EXPECT_EQ(f.bootId, c.boot) << c.line;
    EXPECT_EQ(f.playerId, c.player) << c.line;
    EXPECT_EQ(f.fieldCount, c.count) << c.line;
  }
}

TEST(PlayerFile, NamesSortAsTheSystemSortsAList) {
  std::vector<std::string> names = {"Zidane", "\xD6zil",  "o'brien", "Obi",   "Oakes", "_x",
                                    "1860",   "\xD8" "degaard", "OBI",  "ob-ie", "\xC6ro", "Aero"};
  std::stable_sort(names.begin(), names.end(), PlayerNameLess);
  EXPECT_THAT(names, ElementsAre("_x", "1860", "Aero", "\xC6ro", "Oakes", "Obi", "OBI", "ob-ie", "o'brien",
                                 "\xD8" "degaard", "\xD6zil", "Zidane"));
}

TEST_F(PlayerPanelTest, LoadSortsNamesIgnoringCaseKeepsDuplicatesAndShowsTheFirst) {
  LoadText("zola,1,10\r\nAdams,2,20\r\nbeck,3,30\r\nadams,4,40\r\nBeck,5,50\r\n");
  EXPECT_EQ(checks, 1);
  EXPECT_THAT(view.names, ElementsAre("Adams", "adams", "beck", "Beck", "zola"));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.idLine, "Boot ID: 2 | Player ID: 20");
  EXPECT_THAT(dialogs.messages, IsEmpty());

  // A second BOOT ID gives the same selector, not a doubled one.
  panel.Load();
  EXPECT_THAT(view.names, ElementsAre("Adams", "adams", "beck", "Beck", "zola"));
  EXPECT_EQ(panel.lines().size(), 5u);
}

// A list that begins with the UTF-8 mark reads as UTF-8 on a Western system:
// each letter one character as 1252 spells it ("J\xF6rg"; the L stroke,
// which 1252 lacks, a "?" and not the two characters of its bytes), the
// mark itself in no name; without the mark the same bytes read in the
// system's code page, as ever.
TEST_F(PlayerPanelTest, AListWithTheUtf8MarkReadsAsUtf8WhateverTheCodePage) {
  const std::string polish = "\xC5\x81ukasz Piszczek,175,20\r\nMicha\xC5\x82 \xC5\xBB" "ew\xC5\x82" "akow,187,21\r\n"
                             "J\xC3\xB6rg,190,22\r\n";
  LoadText(kUtf8ByteOrderMark + polish);
  EXPECT_THAT(view.names, ElementsAre("?ukasz Piszczek", "J\xF6rg", "Micha? Zew?akow"));
  EXPECT_EQ(view.idLine, "Boot ID: 175 | Player ID: 20");
  LoadText(polish);
  EXPECT_THAT(view.names, Contains("\xC5\x81ukasz Piszczek"));
}

TEST_F(PlayerPanelTest, LoadStopsWhenTheInstallationCheckEndsTheProgram) {
  files.PutText(kIdFile, "a,1,2\r\n");
  installed = false;
  panel.Load();
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(files.bytesRead, 0u);
  EXPECT_THAT(view.names, IsEmpty());
  EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(PlayerPanelTest, MissingOrHiddenListIsReportedAndEmptiesTheOldOne) {
  LoadText("a,1,2\r\n");
  ASSERT_EQ(view.names.size(), 1u);
  files.Remove(kIdFile);
  files.Put(kIdFile, Bytes{'b', ',', '1'}, /*hidden=*/true);
  panel.Load();
  EXPECT_THAT(view.names, IsEmpty());
  EXPECT_THAT(panel.lines(), IsEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            (DialogRecorder::Shown{"Missing file ! Please re-install !", MessageIcon::Error, MessageButtons::Ok}));
}

TEST_F(PlayerPanelTest, UnreadableOrEmptyListLoadsNothingSilently) {
  LoadText("a,1,2\r\n");
  files.unreadable.insert("c:\\games\\fifa 10\\quor\\boot\\id.txt");  // the fake keys paths in lower case
  panel.Load();
  EXPECT_THAT(view.names, IsEmpty());
  files.unreadable.clear();
  view.idLine = "kept";
  LoadText("\r\n\r\n");
  EXPECT_THAT(view.names, IsEmpty());
  EXPECT_EQ(view.selected, -1);
  EXPECT_EQ(view.idLine, "kept");
  EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(PlayerPanelTest, ChosenNameShowsTheFirstLineBeginningWithNameAndComma) {
  LoadText("Anabel,1,10\r\nANA,2,20\r\nana,3,30\r\nShort,4\r\nShort,5,50\r\nNoComma\r\n");
  // names: ANA ana Anabel NoComma Short Short
  ASSERT_THAT(view.names, ElementsAre("ANA", "ana", "Anabel", "NoComma", "Short", "Short"));
  struct Case {
    int index;
    const char* idLine;
  };
  const Case cases[] = {
      {2, "Boot ID: 1 | Player ID: 10"},  // Anabel
      {1, "Boot ID: 2 | Player ID: 20"},  // "ana," matches "ANA," first, not "Anabel"
      {0, "Boot ID: 2 | Player ID: 20"},
      {4, "Boot ID: 2 | Player ID: 20"},  // first "Short," line has two fields: unchanged
      {3, "Boot ID: 2 | Player ID: 20"},  // no line begins with "NoComma,": unchanged
      {9, "Boot ID: 2 | Player ID: 20"},  // outside the selector: ignored
  };
  for (const auto& c : cases) {
    panel.OnNameChosen(c.index);
    EXPECT_EQ(view.idLine, c.idLine) << c.index;
  }
}

TEST_F(PlayerPanelTest, SearchBeforeLoadWarnsAndLeavesTheResultsAlone) {
  panel.OnSearchKey(13, "x");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            (DialogRecorder::Shown{"Please LOAD ID first !", MessageIcon::Warning, MessageButtons::Ok}));
  EXPECT_THAT(view.extents, IsEmpty());  // no fitting after the warning

  // An empty list after a load counts as not loaded too.
  LoadText("");
  panel.OnSearchKey(13, "");
  EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(PlayerPanelTest, SearchMatchesTheWholeRawLineIgnoringCase) {
  LoadText("Marco Polo,175,1201\r\nPaolo Rossi,12,175\r\nJoe Bloggs,7,99\r\nMARCO polo,175,1201\r\n");
  const std::string marco = "Marco Polo | Boot ID: 175 | Player ID: 1201";
  const std::string paolo = "Paolo Rossi | Boot ID: 12 | Player ID: 175";
  const std::string joe = "Joe Bloggs | Boot ID: 7 | Player ID: 99";
  struct Case {
    const char* text;
    std::vector<std::string> results;
  };
  const Case cases[] = {
      {"", {marco, paolo, joe}},      // every player; the case-blind duplicate line once
      {",", {marco, paolo, joe}},     // the commas are searched too
      {"175", {marco, paolo}},        // boot ID in one line, player ID in the other
      {"12", {marco, paolo}},         // digits inside a number
      {"mARCO", {marco}},             // letter case ignored both ways
      {"o,1", {marco}},               // across the field separator
      {"nobody", {}},
  };
  for (const auto& c : cases) {
    Search(c.text);
    EXPECT_EQ(view.results, c.results) << c.text;
    EXPECT_EQ(panel.results(), c.results) << c.text;
  }
  EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(PlayerPanelTest, LinesWithMissingFieldsShowEmptyFieldsAndTheSearchGoesOn) {
  LoadText("Lone\r\nPair,8\r\nFull,9,90\r\n");
  Search("");
  EXPECT_THAT(view.results, ElementsAre("Lone | Boot ID:  | Player ID: ", "Pair | Boot ID: 8 | Player ID: ",
                                        "Full | Boot ID: 9 | Player ID: 90"));
  panel.OnResultClicked(1);
  EXPECT_EQ(view.idLine, "Boot ID: 8 | Player ID: ");
}

TEST_F(PlayerPanelTest, FitUsesTheFirstLongestEntryPlusABlankOnEveryKey) {
  LoadText("Bb,1,2\r\nAa,3,4\r\nLonger,5,6\r\n");
  Search("a");  // only "Aa": one entry
  EXPECT_EQ(view.extents.back(), "Aa | Boot ID: 3 | Player ID: 4 ");
  Search(",");  // "Bb" and "Aa" are equally long, "Longer" wins
  EXPECT_EQ(view.extents.back(), "Longer | Boot ID: 5 | Player ID: 6 ");
  Search("b,");
  EXPECT_EQ(view.extents.back(), "Bb | Boot ID: 1 | Player ID: 2 ");  // first of the equals

  const auto fits = view.extents.size();
  panel.OnSearchKey('x', "b,x");  // any other key fits without searching
  EXPECT_EQ(view.extents.size(), fits + 1);
  EXPECT_EQ(view.extents.back(), "Bb | Boot ID: 1 | Player ID: 2 ");
  EXPECT_THAT(view.results, ElementsAre("Bb | Boot ID: 1 | Player ID: 2"));

  Search("zzz");
  EXPECT_EQ(view.extents.back(), " ");  // an empty list fits to the blank alone
}

TEST_F(PlayerPanelTest, FocusEmptiesTheFieldButKeepsTheResults) {
  LoadText("a,1,2\r\n");
  Search("a");
  view.searchText = "a";
  panel.OnSearchFocus();
  EXPECT_EQ(view.searchText, "");
  EXPECT_EQ(view.results.size(), 1u);
}

TEST_F(PlayerPanelTest, ClickedResultShowsItsNumbersAndChoosesItsName) {
  // Names sort as "Al | x", "Bo", "Bo", "Cy"; the second Bo has other numbers.
  LoadText("Cy,1,2\r\nBo,3,4\r\nAl | x,5,6\r\nBo,7,8\r\n");
  ASSERT_THAT(view.names, ElementsAre("Al | x", "Bo", "Bo", "Cy"));
  ASSERT_EQ(view.selected, 0);
  Search("");
  panel.OnResultClicked(0);  // Cy
  EXPECT_EQ(view.idLine, "Boot ID: 1 | Player ID: 2");
  EXPECT_EQ(view.selected, 3);
  panel.OnResultClicked(3);  // the second Bo: its own numbers stay shown
  EXPECT_EQ(view.idLine, "Boot ID: 7 | Player ID: 8");
  EXPECT_EQ(view.selected, 1);
  panel.OnResultClicked(2);  // a name with " | " in it
  EXPECT_EQ(view.selected, 0);
  panel.OnResultClicked(4);  // no such entry
  panel.OnResultClicked(-1);
  EXPECT_EQ(view.selected, 0);
}

}  // namespace
}  // namespace tarvex

namespace tarvex {
namespace {

// A list at the limits loads; one past them is refused with its reason and
// nothing of it is loaded, the list before it gone too.
TEST(PlayerListLimits, AtTheLimitsItLoadsPastThemNothingIs) {
  const auto lines = [](std::size_t n, std::size_t nameBytes) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) text += std::string(nameBytes, 'a') + std::to_string(k) + ",175,9\r\n";
    return text;
  };
  const std::string longLine = std::string(kMaxPlayerLineBytes - 6, 'x') + ",175,9";
  struct Case {
    const char* name;
    std::string text;
    std::size_t loaded;  // names in the selector
    std::string told;    // "": no message
  } cases[] = {
      {"the most players", lines(kMaxPlayerLines, 8), kMaxPlayerLines, ""},
      {"the longest line", "b,1,2\r\n" + longLine + "\r\n", 2, ""},
      {"one player more", lines(kMaxPlayerLines + 1, 8), 0,
       "id.txt holds more than 60000 players; Tarvex loads at most 60000. Nothing was loaded."},
      {"one byte more on a line", "b,1,2\r\nx" + longLine + "\r\n", 0,
       "Line 2 of id.txt is 4097 bytes long; Tarvex loads lines of at most 4096 bytes. Nothing was loaded."},
      {"a 50 MB line", std::string(50u << 20, 'n'), 0,
       "id.txt is 52428800 bytes long; Tarvex loads a list of at most 2097152 bytes. Nothing was loaded."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    DialogRecorder dialogs;
    ViewRecorder view;
    PlayerPanel panel{view, files, dialogs, kTool, [] { return true; }};
    files.PutText(kIdFile, "old,1,2\r\n");
    panel.Load();
    ASSERT_EQ(view.names.size(), 1u);
    files.PutText(kIdFile, c.text);
    const std::uint64_t readBefore = files.bytesRead;
    panel.Load();
    EXPECT_EQ(view.names.size(), c.loaded);
    if (c.told.empty()) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, c.told);
      EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    }
    if (c.text.size() > kMaxPlayerListBytes) {
      EXPECT_EQ(files.bytesRead, readBefore) << "refused before it is read";
    }
  }
}

}  // namespace
}  // namespace tarvex
