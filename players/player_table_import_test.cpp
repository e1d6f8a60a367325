/*
 * Runs the import against an in-memory file system and compares whole lists, warnings and error
 * messages to the byte. Two pairs of fixture exports go the full way from file to written list and
 * back through the list reader; short inline tables then cover the choice of name, renamed
 * columns, bad input and failing files. The last tests check the two layers the import rests on:
 * decoding of exports, and encoding of names into a code page.
 */
#include "players/player_table_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/testing/fixture_files.h"
#include "platform/testing/memory_files.h"
#include "players/code_pages.h"
#include "players/player_list.h"
#include "players/text_encoding.h"

namespace tarvex {
namespace {

using ::testing::ElementsAre;

// The exports in testdata/.
Bytes FixtureBytes(const std::string& name) {
  // An empty result is reported without ending the test, so the import still runs on the empty
  // bytes and may add failures of its own.
  Bytes bytes = ReadFixture(TARVEX_PLAYERS_TESTDATA, name);
  if (bytes.empty()) ADD_FAILURE() << "no fixture " << name;
  return bytes;
}

const char kPlayers[] = "C:\\Exports\\players.txt";
const char kNames[] = "C:\\Exports\\playernames.txt";
const char kIdTxt[] = "C:\\Games\\FIFA 10\\QUOR\\BOOT\\id.txt";
// Stands in the output place before an import: it must be gone after a success and unchanged after
// a failure.
const char kOldList[] = "Old Player,175,1\r\n";

// Expected from both fixture pairs: an accented name, a common name, a
// negative boot number, a name with a comma, a last name the names table
// lacks, and a letter from Windows-1252's 0x80 to 0x9F range.
const char kFixtureList[] =
    "Lionel Messi,175,158023\r\n"
    "Mesut \xD6zil,187,176635\r\n"
    "Ronaldinho,-3,28130\r\n"
    "Dani Alves Jr.,204,146530\r\n"
    "Ricardo,0,999001\r\n"
    "Martin \x8Akrtel,212,135507\r\n";

const char kMissingLastName[] =
    "C:\\Exports\\players.txt, line 6: player 999001: lastnameid 999 is not in "
    "C:\\Exports\\playernames.txt; that part of the name is empty";

// `expected` holds raw bytes in `codePage`, not UTF-8.
struct ExportPair {
  const char* players;
  const char* names;
  unsigned codePage;
  std::string expected;
  std::vector<std::string> warnings;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter of a
// failing case.
void PrintTo(const ExportPair& pair, std::ostream* os) {
  *os << pair.players << " and " << pair.names << " in " << pair.codePage;
}

class FixtureExports : public ::testing::TestWithParam<ExportPair> {};

TEST_P(FixtureExports, BecomeThePlayerListTheProgramReads) {
  MemoryFileSystem fs;
  fs.Put(kPlayers, FixtureBytes(GetParam().players));
  fs.Put(kNames, FixtureBytes(GetParam().names));
  fs.PutText(kIdTxt, kOldList);

  // No form is passed, so the list comes out in the code page and without a mark.
  auto list = WritePlayerList(fs, kPlayers, kNames, kIdTxt, {}, GetParam().codePage);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(fs.GetText(kIdTxt), GetParam().expected);
  EXPECT_FALSE(fs.Exists(std::string(kIdTxt) + ".new"));
  EXPECT_EQ(list->warnings, GetParam().warnings);

  // The player list reader sees one player per line with its three fields.
  const auto lines = SplitPlayerLines(fs.GetText(kIdTxt));
  ASSERT_EQ(static_cast<int>(lines.size()), list->players);
  EXPECT_EQ(SplitPlayerLine(lines[2]).name, "Ronaldinho");
  // A comma left in a name would make a fourth field here; the fixture name with a comma is the
  // one that puts this to the test.
  for (const auto& line : lines) EXPECT_EQ(SplitPlayerLine(line).fieldCount, 3) << line;
}

// The literal "Petr \xC8" is split before "ech" because e and c are hex digits and would otherwise
// be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    PlayerTableImport, FixtureExports,
    ::testing::Values(
        ExportPair{"players_ansi.txt", "names_ansi.txt", 1252, kFixtureList, {kMissingLastName}},
        // One more player here, whose last name has a C caron: Windows-1252
        // lacks it and writes the C alone, saying so; Central European 1250
        // has it (0xC8), and its 0xD6 and 0x8A are the same letters as 1252's.
        ExportPair{"players_utf16.txt", "names_utf16.txt", 1252, std::string(kFixtureList) + "Petr Cech,202,48940\r\n",
                   {kMissingLastName,
                    "C:\\Exports\\players.txt, line 8: player 48940: code page 1252 lacks letters of the name; "
                    "written as \"Petr Cech\""}},
        ExportPair{"players_utf16.txt", "names_utf16.txt", 1250,
                   std::string(kFixtureList) + "Petr \xC8" "ech,202,48940\r\n", {kMissingLastName}},
        // 8-bit exports are read in the code page of the list.
        ExportPair{"players_ansi.txt", "names_ansi.txt", 1250, kFixtureList, {kMissingLastName}}),
    [](const auto& pair) {
      // Gives names such as Ansi1252 and Utf161250. They must be unique and made of letters,
      // digits or underscores. The std::string makes the comparison one of text; two char pointers
      // would compare addresses.
      return std::string(pair.param.players == std::string("players_ansi.txt") ? "Ansi" : "Utf16") +
             std::to_string(pair.param.codePage);
    });

// Small 8-bit exports for the cases below.
const char kNamesText[] = "nameid\tname\n1\tAnna\n2\tBerg\n3\tCarlo\n";
// Uses the default column names, so the rows below list player, first, last and common name id,
// then boot.
const char kPlayersHeader[] = "playerid\tfirstnameid\tlastnameid\tcommonnameid\tshoetypecode\n";

TEST(PlayerTableImport, NamesFromCommonOrFirstAndLastName) {
  const std::string missing = "p.txt, line 2: player 7: ";
  struct Case {
    const char* row;
    const char* line;  // of id.txt
    std::vector<std::string> warnings;
  } cases[] = {
      {"7\t1\t2\t0\t175", "Anna Berg,175,7", {}},
      {"7\t1\t2\t3\t175", "Carlo,175,7", {}},
      {"7\t1\t2\t9\t175", "Anna Berg,175,7",
       {missing + "commonnameid 9 is not in n.txt; first and last name are used"}},
      {"7\t9\t2\t0\t175", "Berg,175,7",
       {missing + "firstnameid 9 is not in n.txt; that part of the name is empty"}},
      {"7\t8\t9\t0\t175", ",175,7",
       {missing + "firstnameid 8 is not in n.txt; that part of the name is empty",
        missing + "lastnameid 9 is not in n.txt; that part of the name is empty"}},
      // Blanks around numbers and a leading zero: the number is written as
      // the number it is.
      {" 7 \t1\t2\t0\t-017", "Anna Berg,-17,7", {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.PutText("n.txt", kNamesText);
    // The header ends in LF and the row in CR LF, so both line ends are met in one file.
    fs.PutText("p.txt", std::string(kPlayersHeader) + c.row + "\r\n");
    auto list = BuildPlayerList(fs, "p.txt", "n.txt", {}, 1252);
    ASSERT_TRUE(list.ok()) << c.row << ": " << list.error().message;
    EXPECT_EQ(list->text, std::string(c.line) + "\r\n") << c.row;
    EXPECT_EQ(list->warnings, c.warnings) << c.row;
  }
}

// By default the list is UTF-8 after the mark: 8-bit exports are read in
// the code page given, and a letter no single code page has (Polish and
// Czech in one list) is kept without a warning.
TEST(PlayerTableImport, Utf8WithTheMarkReadsEightBitExportsInTheCodePage) {
  MemoryFileSystem fs;
  // 0xA3 is the L with stroke in code page 1250. The list must hold the same letter as the UTF-8
  // bytes C5 81, which shows that the page was used for reading and not for writing.
  fs.PutText("n.txt", "nameid\tname\r\n1\t\xA3ukasz\r\n2\tPiszczek\r\n");
  fs.PutText("p.txt", "playerid\tfirstnameid\tlastnameid\tcommonnameid\tshoetypecode\r\n20\t1\t2\t0\t175\r\n");
  fs.PutText("id.txt", kOldList);
  auto list = WritePlayerList(fs, "p.txt", "n.txt", "id.txt", {}, 1250, PlayerListText::Utf8WithMark);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(fs.GetText("id.txt"), "\xEF\xBB\xBF\xC5\x81ukasz Piszczek,175,20\r\n");
  EXPECT_TRUE(list->warnings.empty());

  // This file has no mark, yet its bytes are valid UTF-8 beyond ASCII, so it is read as UTF-8
  // although 1252 is passed. The letters e and c are written as \x65 and \x63 so that they do not
  // extend the escape before them.
  fs.PutText("u.txt", "nameid\tname\r\n1\tPetr\r\n2\t\xC4\x8C\x65\x63h \xC5\x81\r\n");
  list = BuildPlayerList(fs, "p.txt", "u.txt", {}, 1252, PlayerListText::Utf8WithMark);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list->text, "\xEF\xBB\xBFPetr \xC4\x8C\x65\x63h \xC5\x81,175,20\r\n");
  EXPECT_TRUE(list->warnings.empty());
}

// Header cells differ in case from the names asked for ("PID" and "pid"), and commonNameId keeps
// its default, matching "CommonNameID". The unasked column X is dropped but still counts as one of
// the six fields. The second player has given name 2 and surname 1, hence "Berg Anna".
TEST(PlayerTableImport, ColumnsAreFoundByNameInAnyOrderAndCanBeRenamed) {
  MemoryFileSystem fs;
  fs.PutText("n.txt", "Text\tID\r\nAnna\t1\r\nBerg\t2\r\n");
  fs.PutText("p.txt",
             "boots\tX\tCommonNameID\tsurname\tgiven\tPID\n"
             "-5\tq\t0\t2\t1\t44\n"
             "\n"  // empty lines are passed over
             "6\tr\t0\t1\t2\t45\n");
  PlayerTableColumns columns;
  columns.boot = "boots";
  columns.lastNameId = "surname";
  columns.firstNameId = "given";
  columns.playerId = "pid";
  columns.nameId = "id";
  columns.name = "text";
  auto list = BuildPlayerList(fs, "p.txt", "n.txt", columns, 1252);
  ASSERT_TRUE(list.ok()) << list.error().message;
  EXPECT_EQ(list->text, "Anna Berg,-5,44\r\nBerg Anna,6,45\r\n");
  EXPECT_EQ(list->players, 2);
}

TEST(PlayerTableImport, BadExportsFailNamingFileLineAndColumnAndWriteNothing) {
  // The tables are std::string so that one can hold zero bytes; that case passes its length, as
  // the literal would otherwise end at the first zero. A trailing tab counts as a sixth, empty
  // field. The 19-digit boot number would fit in 64 bits, but the parser stops at 18 digits.
  struct Case {
    const char* what;
    std::string players;
    std::string names;
    const char* message;
  } cases[] = {
      {"missing players column", "playerid\tfirstnameid\tlastnameid\tcommonnameid\n1\t1\t2\t0\n", kNamesText,
       "p.txt, line 1: no column \"shoetypecode\""},
      {"missing names column", std::string(kPlayersHeader) + "1\t1\t2\t0\t5\n", "nameid\tnom\n1\tAnna\n",
       "n.txt, line 1: no column \"name\""},
      {"empty players file", "", kNamesText, "p.txt, line 1: no column names (the first line is empty)"},
      {"too few fields", std::string(kPlayersHeader) + "1\t1\t2\t0\t5\n2\t1\t2\t0\n", kNamesText,
       "p.txt, line 3: 4 fields, but the first line names 5 columns"},
      {"too many fields", std::string(kPlayersHeader) + "1\t1\t2\t0\t5\t\n", kNamesText,
       "p.txt, line 2: 6 fields, but the first line names 5 columns"},
      {"boot not a number", std::string(kPlayersHeader) + "1\t1\t2\t0\tfive\n", kNamesText,
       "p.txt, line 2, column shoetypecode: \"five\" is not a whole number"},
      {"empty player id", std::string(kPlayersHeader) + "\t1\t2\t0\t5\n", kNamesText,
       "p.txt, line 2, column playerid: \"\" is not a whole number"},
      {"boot beyond 18 digits", std::string(kPlayersHeader) + "1\t1\t2\t0\t1234567890123456789\n", kNamesText,
       "p.txt, line 2, column shoetypecode: \"1234567890123456789\" is not a whole number"},
      {"name id not a number", std::string(kPlayersHeader) + "1\t1\t2\t0\t5\n", "nameid\tname\n1\tAnna\nx2\tBerg\n",
       "n.txt, line 3, column nameid: \"x2\" is not a whole number"},
      {"UTF-16 without its mark", std::string(kPlayersHeader), std::string("n\0a\0", 4),
       "n.txt: zero bytes in text without a byte-order mark: UTF-16 without its mark? "
       "Export the table again with the mark, or as 8-bit text"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.AddFolder("out");
    fs.PutText("p.txt", c.players);
    fs.PutText("n.txt", c.names);
    fs.PutText("out\\id.txt", kOldList);
    auto list = WritePlayerList(fs, "p.txt", "n.txt", "out\\id.txt", {}, 1252);
    ASSERT_FALSE(list.ok()) << c.what;
    EXPECT_EQ(list.error().message, c.message) << c.what;
    EXPECT_EQ(fs.GetText("out\\id.txt"), kOldList) << c.what;
    // Shows that not even the temporary file was begun.
    EXPECT_EQ(fs.writes, 0) << c.what;
  }
}

TEST(PlayerTableImport, UnreadableOrUnwritableFilesLeaveTheOldList) {
  // The first two cases fail while the tables are read, the last two while the finished list is
  // being put in place. `breakIt` runs after the files are set up, so each case starts from the
  // same working state.
  struct Case {
    const char* what;
    void (*breakIt)(MemoryFileSystem&);
    const char* inMessage;
  } cases[] = {
      {"players table missing", [](MemoryFileSystem& fs) { fs.Remove("p.txt"); }, "p.txt"},
      {"names table unreadable", [](MemoryFileSystem& fs) { fs.unreadable.insert("n.txt"); }, "n.txt"},
      {"disk full", [](MemoryFileSystem& fs) { fs.failWriteAfter = 10; }, "id.txt.new"},
      {"rename refused", [](MemoryFileSystem& fs) { fs.failRename = true; }, "id.txt"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.PutText("p.txt", std::string(kPlayersHeader) + "1\t1\t2\t0\t5\n");
    fs.PutText("n.txt", kNamesText);
    fs.PutText("out\\id.txt", kOldList);
    c.breakIt(fs);
    auto list = WritePlayerList(fs, "p.txt", "n.txt", "out\\id.txt", {}, 1252);
    ASSERT_FALSE(list.ok()) << c.what;
    // Only the file name is checked, since the rest of the message comes from the file system.
    // "id.txt" is also part of "id.txt.new", so the rename case accepts either path.
    EXPECT_THAT(list.error().message, ::testing::HasSubstr(c.inMessage)) << c.what;
    EXPECT_EQ(fs.GetText("out\\id.txt"), kOldList) << c.what;
    EXPECT_FALSE(fs.Exists("out\\id.txt.new")) << c.what;
  }
}

// Unreadable input becomes U+FFFD instead of an error. In the first case D83D and DE00 join to
// U+1F600, while D800 followed by 'b' has no partner and is marked. In the second, the stray 0x80
// and the overlong pair C0 AF give two marks for three bytes. A mark at the start, or valid UTF-8
// beyond ASCII, outranks the code page passed in.
TEST(ExportedText, DecodesEachEncodingAndMarksWhatItCannotRead) {
  struct Case {
    const char* what;
    Bytes bytes;
    unsigned codePage;
    std::u32string text;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-16LE, a surrogate pair and a lone surrogate",
       {0xFF, 0xFE, 'A', 0, 0xD6, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 'b', 0}, 1250,
       U"A\u00D6\U0001F600\uFFFDb", TextEncoding::Utf16LE},
      {"UTF-8, two to four bytes, a stray continuation and an overlong form",
       {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0x96, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 0x80, 0xC0, 0xAF, 'z'}, 1252,
       U"a\u00D6\u20AC\U0001F600\uFFFD\uFFFDz", TextEncoding::Utf8},
      {"UTF-8 cut off in a character", {0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82}, 1252, U"a\uFFFD", TextEncoding::Utf8},
      {"UTF-8 without a mark: valid, not plain ASCII", {0xC5, 0x81, 'u', 0xEF, 0xBF, 0xBD}, 1250, U"\u0141u\uFFFD",
       TextEncoding::Utf8},
      {"8-bit in 1252: the 0x80 row, an unassigned byte, Latin-1 letters",
       {0x80, 0x8A, 0x81, 0x9F, 0xD6, 0xFF, 'x'}, 1252, U"\u20AC\u0160\uFFFD\u0178\u00D6\u00FFx",
       TextEncoding::CodePage},
      {"8-bit: a lone FF is no mark", {0xFF, 'a'}, 1252, U"\u00FFa", TextEncoding::CodePage},
      {"8-bit in 1250: not UTF-8 (C5 then no continuation)", {0xA3, 0xC5, 'x'}, 1250, U"\u0141\u0139x",
       TextEncoding::CodePage},
      {"8-bit in 1251", {0xC0, 0xF0, 0xF8}, 1251, U"\u0410\u0440\u0448", TextEncoding::CodePage},
      {"plain ASCII is the code page's", {'a', 'b'}, 1250, U"ab", TextEncoding::CodePage},
      {"the code page UTF-8: broken bytes marked", {'a', 0xC5}, 65001, U"a\uFFFD", TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    auto decoded = DecodeExportedText(c.bytes, c.codePage);
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error().message;
    EXPECT_TRUE(decoded->text == c.text) << c.what;
    EXPECT_EQ(decoded->encoding, c.encoding) << c.what;
  }
  // The mark takes two bytes and 'a' two more, which leaves a single byte that cannot form a unit.
  EXPECT_EQ(DecodeExportedText(Bytes{0xFF, 0xFE, 'a', 0, 'b'}, 1252).error().message,
            "UTF-16 text of an odd number of bytes (5): the file is cut off");
  // The big-endian mark is refused, not decoded.
  EXPECT_FALSE(DecodeExportedText(Bytes{0xFE, 0xFF, 0, 'a'}, 1252).ok());
}

// `exact` turns false as soon as one character is replaced. C with caron has a base letter to fall
// back on, L with stroke has none and becomes "?". U+008A must not be written as byte 0x8A, which
// means U+0160 in 1252. One character may take two bytes and still be exact: U+1EC5 in 1258 is the
// e with circumflex followed by a combining tilde.
TEST(CodePages, NamesAreWrittenInTheCodePageOrSaidToBeNot) {
  struct Case {
    unsigned codePage;
    std::u32string text;
    std::string bytes;
    bool exact;
  } cases[] = {
      {1252, U"\u20AC\u0160\u0178\u00D6\u00FF\u00A0~", "\x80\x8A\x9F\xD6\xFF\xA0~", true},
      // Outside the code page, control characters, and the C1 controls that
      // the code page's 0x80 row replaces.
      {1252, U"\U0001F600\uFFFD\t\r\u007F\u0081\u008A", "???????", false},
      {1252, U"\u0141ukasz", "?ukasz", false},   // no base letter: "?"
      {1252, U"Petr \u010Cech", "Petr Cech", false},  // the accent goes
      {1250, U"\u0141ukasz Piszczek", "\xA3ukasz Piszczek", true},
      {1250, U"Petr \u010Cech", "Petr \xC8" "ech", true},
      {1251, U"\u0410\u0440\u0448\u0430\u0432\u0438\u043D", "\xC0\xF0\xF8\xE0\xE2\xE8\xED", true},
      {874, U"\u0E2A\u0E21\u0E0A\u0E32\u0E22", "\xCA\xC1\xAA\xD2\xC2", true},
      // Letters the code page spells with a combining mark: Vietnamese e with
      // circumflex and tilde, pointed alef.
      {1258, U"Nguy\u1EC5n", "Nguy\xEA\xDEn", true},
      {1255, U"\uFB2E", "\xE0\xC7", true},
      {1253, U"\u0141", "?", false},
      {65001, U"\u0141ukasz \U0001F600", "\xC5\x81ukasz \xF0\x9F\x98\x80", true},
      {65001, U"a\tb", "a?b", false},
  };
  for (const auto& c : cases) {
    const EncodedText e = EncodeCodePage(c.codePage, c.text);
    EXPECT_EQ(e.bytes, c.bytes) << c.codePage << " " << c.bytes;
    EXPECT_EQ(e.exact, c.exact) << c.codePage << " " << c.bytes;
  }
  // 1249 and 1259 lie just outside the run from 1250 to 1258, and 65000 just below 65001, so a
  // range check that is off by one shows up here.
  for (unsigned page : {874u, 1250u, 1255u, 1258u, 65001u}) EXPECT_TRUE(IsSupportedCodePage(page)) << page;
  for (unsigned page : {0u, 437u, 932u, 1249u, 1259u, 65000u}) EXPECT_FALSE(IsSupportedCodePage(page)) << page;
}

// Every character an ANSI code page has is written back as its byte.
TEST(CodePages, EveryAssignedByteComesBack) {
  for (unsigned page : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    // Starts at 0x20 and passes over 0x7F because control characters are written as "?" and would
    // not come back.
    for (int b = 0x20; b < 0x100; ++b) {
      if (b == 0x7F) continue;
      const std::uint8_t byte = static_cast<std::uint8_t>(b);
      const std::u32string c = DecodeCodePage(page, ByteSpan(&byte, 1));
      // Such a byte has no character to encode, so there is nothing to compare.
      if (c == U"\uFFFD") continue;  // unassigned
      EXPECT_EQ(EncodeCodePage(page, c).bytes, std::string(1, static_cast<char>(b))) << page << " " << b;
    }
  }
  // 1252 leaves exactly five bytes unassigned.
  int unassigned = 0;
  // The loop above skips whatever decodes to U+FFFD, so a table with letters missing would still
  // pass it. Counting the gaps of one page catches that. The comparison adds 1 when true and 0
  // when false.
  for (int b = 0x80; b < 0x100; ++b) {
    const std::uint8_t byte = static_cast<std::uint8_t>(b);
    unassigned += DecodeCodePage(1252, ByteSpan(&byte, 1)) == U"\uFFFD";
  }
  EXPECT_EQ(unassigned, 5);
}

}  // namespace
}  // namespace tarvex
