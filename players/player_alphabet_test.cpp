// The player's alphabet: the search and the name selector read id.txt in
// its code page and follow the system's letter case and order of names.
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/testing/fixture_files.h"
#include "layout/game_files.h"
#include "platform/testing/memory_files.h"
#include "platform/code_page.h"
#include "platform/testing/port_recorders.h"
#include "platform/text_case.h"
#include "players/code_pages.h"
#include "players/player_list.h"
#include "players/player_panel.h"
#include "players/player_table_import.h"

namespace tarvex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kTool[] = "C:\\Games\\FIFA 10\\QUOR\\BOOT";
const std::string kIdFile = GameFiles::OfToolFolder(kTool).PlayerListPath();

struct View final : PlayerPanelView {
  std::vector<std::string> names, results;
  std::string idLine;
  void SetNames(const std::vector<std::string>& n) override { names = n; }
  void SelectName(int) override {}
  void SetIdLine(const std::string& t) override { idLine = t; }
  void SetResults(const std::vector<std::string>& e) override { results = e; }
  void SetResultExtentFor(const std::string&) override {}
  void SetSearchText(const std::string&) override {}
};

// A player panel over id.txt, reading it in one code page with the
// system's rules (on Windows the user's locale, elsewhere the tables').
struct Panel {
  MemoryFileSystem files;
  DialogRecorder dialogs;
  View view;
  PlayerPanel panel;
  Panel(unsigned codePage, const std::string& idText)
      : panel(view, files, dialogs, kTool, [] { return true; }, PlayerText(codePage, SystemTextCase())) {
    files.PutText(kIdFile, idText);
    panel.Load();
  }
  std::vector<std::string> Search(const std::string& text) {
    panel.OnSearchKey(13, text);
    return view.results;
  }
};

// Each code page's letters with a case pair, from the generator's list:
// the upper-case and the lower-case bytes.
struct CasePairs {
  unsigned codePage = 0;
  std::string upper, lower;
};

std::vector<CasePairs> ReadCasePairs() {
  const Bytes bytes = ReadFixture(TARVEX_PLAYERS_TESTDATA, "case_pairs.txt");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<CasePairs> pages;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    CasePairs page;
    fields >> page.codePage;
    for (std::string pair; fields >> pair;) {
      page.upper += static_cast<char>(std::stoi(pair.substr(0, 2), nullptr, 16));
      page.lower += static_cast<char>(std::stoi(pair.substr(3, 2), nullptr, 16));
    }
    pages.push_back(page);
  }
  return pages;
}

std::string Utf8(unsigned codePage, const std::string& bytes) {
  const auto text = DecodeCodePage(codePage, ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return EncodeCodePage(kUtf8CodePage, text).bytes;
}

TEST(PlayerAlphabet, EveryLetterWithACasePairFindsItselfInBothCasesInEveryCodePage) {
  auto pages = ReadCasePairs();
  ASSERT_EQ(pages.size(), 10u);  // 874 and 1250 to 1258
  // UTF-8: the letters of every code page in one name.
  CasePairs utf8{kUtf8CodePage, "", ""};
  for (const auto& page : pages) {
    utf8.upper += Utf8(page.codePage, page.upper);
    utf8.lower += Utf8(page.codePage, page.lower);
  }
  pages.push_back(utf8);
  for (const auto& page : pages) {
    ASSERT_TRUE(IsSupportedCodePage(page.codePage)) << page.codePage;
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + page.upper;
    const std::string lower = "abcdefghijklmnopqrstuvwxyz" + page.lower;
    // Each case finds the other, and the selector's name shows its numbers.
    for (const auto& [written, typed] : {std::pair{upper, lower}, std::pair{lower, upper}}) {
      Panel p(page.codePage, "Other,1,2\r\n" + written + ",175,9\r\n");
      EXPECT_THAT(p.Search(typed), ElementsAre(written + " | Boot ID: 175 | Player ID: 9")) << page.codePage;
    }
  }
}

TEST(PlayerAlphabet, PolishAndRussianNamesFoundInEitherCaseAndSortedInTheirAlphabet) {
  // Code page 1250: "Łukasz Piszczek", "ŁUKASZ Nowak".
  Panel polish(1250, "\xA3ukasz Piszczek,175,20\r\n\xA3UKASZ Nowak,187,21\r\n");
  EXPECT_EQ(polish.Search("\xB3ukasz").size(), 2u);  // "łukasz"
  EXPECT_EQ(polish.Search("\xA3UKASZ").size(), 2u);
  EXPECT_EQ(polish.Search("piszczek").size(), 1u);

  // Code page 1251: Яков, Пётр, Ёжиков, Олег, Андрей, Егоров, Жуков.
  Panel russian(1251,
                "\xDF\xEA\xEE\xE2,1,1\r\n\xCF\xB8\xF2\xF0,2,2\r\n\xA8\xE6\xE8\xEA\xEE\xE2,3,3\r\n"
                "\xCE\xEB\xE5\xE3,4,4\r\n\xC0\xED\xE4\xF0\xE5\xE9,5,5\r\n\xC5\xE3\xEE\xF0\xEE\xE2,6,6\r\n"
                "\xC6\xF3\xEA\xEE\xE2,7,7\r\n");
  EXPECT_THAT(russian.Search("\xFF\xEA\xEE\xE2"), ElementsAre("\xDF\xEA\xEE\xE2 | Boot ID: 1 | Player ID: 1"));  // "яков"
  EXPECT_THAT(russian.Search("\xB8\xE6\xE8\xEA\xEE\xE2"),                                               // "ёжиков"
              ElementsAre("\xA8\xE6\xE8\xEA\xEE\xE2 | Boot ID: 3 | Player ID: 3"));
  EXPECT_THAT(russian.Search("\xCF\xA8\xD2\xD0"), ElementsAre("\xCF\xB8\xF2\xF0 | Boot ID: 2 | Player ID: 2"));  // "ПЁТР"
  // А…Я, with Ё among the Е.
  EXPECT_THAT(russian.view.names,
              ElementsAre("\xC0\xED\xE4\xF0\xE5\xE9", "\xC5\xE3\xEE\xF0\xEE\xE2", "\xA8\xE6\xE8\xEA\xEE\xE2",
                          "\xC6\xF3\xEA\xEE\xE2", "\xCE\xEB\xE5\xE3", "\xCF\xB8\xF2\xF0", "\xDF\xEA\xEE\xE2"));
  // Choosing "Пётр" finds its own line, whatever the case of the line.
  russian.panel.OnNameChosen(5);
  EXPECT_EQ(russian.view.idLine, "Boot ID: 2 | Player ID: 2");
}

TEST(PlayerAlphabet, BytesOfACodePageWithoutTablesMatchOnlyThemselves) {
  // Code page 936 has two bytes a character: no byte past ASCII folds, so
  // one name does not find another that differs in a byte.
  Panel chinese(936, "\xB9\xFA\xBC\xCA,1,1\r\n\xB9\xFA\xBC\xEA,2,2\r\nAB\xB9\xFA,3,3\r\n");
  EXPECT_EQ(chinese.Search("\xBC\xCA").size(), 1u);
  EXPECT_EQ(chinese.Search("ab").size(), 1u);
}

TEST(PlayerAlphabet, ListWithLfLineEndsIsReadAsOneLineAndSaidSoOnce) {
  Panel lf(1252, "Andrey Arshavin,188,1\nPlayer Two,196,2\n");
  EXPECT_EQ(lf.panel.lines().size(), 1u);  // as the list's format has it
  const DialogRecorder::Shown told{kLoneLineFeedText, MessageIcon::Warning, MessageButtons::Ok};
  EXPECT_THAT(lf.dialogs.messages, ElementsAre(told));
  lf.Search("196");
  EXPECT_THAT(lf.dialogs.messages, ElementsAre(told));  // the search says nothing more

  // One lone LF among CR LF ends is told too; CR LF alone, or a lone CR, is not.
  EXPECT_THAT(Panel(1252, "a,1,2\r\nb,3,4\nc,5,6\r\n").dialogs.messages, ElementsAre(told));
  EXPECT_THAT(Panel(1252, "a,1,2\r\nb\r,3,4\r\n").dialogs.messages, IsEmpty());
  EXPECT_THAT(Panel(1252, "\n").dialogs.messages, ElementsAre(told));
}

TEST(PlayerAlphabet, TheCommandLineWritesCrLfEvenFromExportsWithLfOrCrInNames) {
  MemoryFileSystem fs;
  fs.PutText("n.txt", "nameid\tname\n1\tAn\rna\n2\tBerg\n");
  fs.PutText("p.txt", "playerid\tfirstnameid\tlastnameid\tcommonnameid\tshoetypecode\n7\t1\t2\t0\t175\n8\t2\t1\t0\t176\n");
  auto list = BuildPlayerList(fs, "p.txt", "n.txt", {}, 1252);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_FALSE(HasLoneLineFeed(list->text));
  EXPECT_EQ(SplitPlayerLines(list->text).size(), 2u);
}

// The list as the program reads it, in the system's code page with the
// system's rules, in the locale of a Polish and of a Russian Windows: run
// only there (alphabet_locales_win_test.sh runs them under Wine).
TEST(DISABLED_PlayerAlphabetInPolishLocale, LSortsBeforeLStrokeAndTheSearchFoldsPolishLetters) {
  ASSERT_EQ(SystemAnsiCodePage(), 1250u);
  // "Łaba", "Lewandowski", "Lato", "ŻUK": Polish sorts Ł after every L.
  Panel p(SystemAnsiCodePage(), "\xA3" "aba,1,1\r\nLewandowski,2,2\r\nLato,3,3\r\n\xAF" "UK,4,4\r\n");
  EXPECT_THAT(p.view.names, ElementsAre("Lato", "Lewandowski", "\xA3" "aba", "\xAF" "UK"));
  EXPECT_THAT(p.Search("\xBF" "uk"), ElementsAre("\xAF" "UK | Boot ID: 4 | Player ID: 4"));  // "żuk"
}

TEST(DISABLED_PlayerAlphabetInRussianLocale, CyrillicNamesSortAToYaAndFoldInTheSystemCodePage) {
  ASSERT_EQ(SystemAnsiCodePage(), 1251u);
  // Яков, Пётр, Олег, Андрей.
  Panel p(SystemAnsiCodePage(), "\xDF\xEA\xEE\xE2,1,1\r\n\xCF\xB8\xF2\xF0,2,2\r\n\xCE\xEB\xE5\xE3,3,3\r\n"
                                "\xC0\xED\xE4\xF0\xE5\xE9,4,4\r\n");
  EXPECT_THAT(p.view.names, ElementsAre("\xC0\xED\xE4\xF0\xE5\xE9", "\xCE\xEB\xE5\xE3", "\xCF\xB8\xF2\xF0",
                                        "\xDF\xEA\xEE\xE2"));
  EXPECT_THAT(p.Search("\xEF\xB8\xF2\xF0"), ElementsAre("\xCF\xB8\xF2\xF0 | Boot ID: 2 | Player ID: 2"));  // "пётр"
}

}  // namespace
}  // namespace tarvex
