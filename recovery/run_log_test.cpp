/*
 * Checks the log's text handling first on literal strings, where splitting and trimming need no
 * file, then through RunLog and AppendToolFailure on an in-memory file system. The time comes from
 * a fixed function or a hand-set clock, so most checks can compare the log's whole text. Each test
 * builds its own file system, so no log text passes between them.
 */
#include "recovery/run_log.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/build_version.h"
#include "platform/testing/memory_files.h"
#include "platform/testing/port_recorders.h"

namespace tarvex {
namespace {

const std::string kLog = "C:\\Game\\QUOR\\BOOT\\tarvex.log";
// What every run's first line ends with: the build's version and commit.
const std::string kBuild = ", Tarvex " + BuildVersionText();

TEST(RunLog, RunsSplitAtTheirFirstLineOnly) {
  // The mark counts only right after a line break, so the "==" inside " x == y" starts no run.
  const std::string log = "left over\r\n== t1 import 175\r\nstage 1\r\n== t2 restore\r\n x == y\r\n";
  const auto runs = SplitRuns(log);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], "left over\r\n");
  EXPECT_EQ(runs[1], "== t1 import 175\r\nstage 1\r\n");
  EXPECT_EQ(runs[2], "== t2 restore\r\n x == y\r\n");
  EXPECT_TRUE(SplitRuns("").empty());
}

TEST(RunLog, TrimmingDropsTheOldestRunsFirst) {
  const std::string a = "== a\nline\n", b = "== b\nline\n", c = "== c\nline\n";
  struct Case {
    std::size_t adding, limit;
    std::string kept;
  };
  // Each run is 10 bytes, the log 30. For {1, 31} the kept text may take 31 - 1 - 1 = 29 bytes, so
  // the last 20 stay. For {0, 7} it may take 6: the tail "\nline\n" is cut after its first line
  // break, leaving "line\n".
  const Case cases[] = {
      {0, 100, a + b + c},                   // fits
      {1, a.size() * 3 + 1, b + c},          // one byte over: the oldest run goes
      {a.size(), a.size() * 3, c},           // two runs go
      {200, 100, ""},                        // the new text alone is too long
      {0, 7, "line\n"},                      // the last run alone is too long: its last lines stay
  };
  for (const Case& t : cases) {
    const std::string kept = TrimLog(a + b + c, t.adding, t.limit);
    EXPECT_EQ(kept, t.kept) << t.adding << " " << t.limit;
    // The sum stays strictly below the limit, except where the new text alone reaches it; the
    // added term lets that case pass.
    EXPECT_LT(kept.size() + t.adding, std::max<std::size_t>(t.limit, 1) + (t.adding >= t.limit ? t.adding : 0));
  }
}

TEST(RunLog, LinesAppendWholeAndTheLogStaysUnderItsLimit) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\Game\\QUOR\\BOOT");
  RunLog log(fs, kLog, [] { return std::string("T"); });
  log.Begin("import 175 300");
  log.Line("gfxpak -r t20__175.fsh\r\n..\\texture\\175.png clet");
  log.Line("== not a run");
  // "\r\n" turns into two blanks, one per character, and a text that begins with the mark gets a
  // leading blank so that it can't split the run.
  EXPECT_EQ(fs.GetText(kLog), "== T import 175 300" + kBuild + "\r\ngfxpak -r t20__175.fsh  ..\\texture\\175.png clet\r\n == not a run\r\n");

  const std::string filler(1000, 'x');
  int rewrites = 0;
  fs.onAccess = [&](const std::string& op, const std::string&) { rewrites += op == "rename"; };
  // The filler lines alone come to 1200 * 1002 = 1,202,400 bytes, past the limit of 1,048,576, so
  // at least one trim must happen.
  for (int run = 0; run < 1200; ++run) {
    log.Begin("import " + std::to_string(run));
    log.Line(filler);
  }
  EXPECT_GE(rewrites, 1);
  EXPECT_LE(rewrites, 2) << "the log is rewritten once in many runs";
  const std::string text = fs.GetText(kLog);
  EXPECT_LT(text.size(), kLogLimit);
  EXPECT_GT(text.size(), kLogLimit / 2) << "only the oldest runs are dropped";
  // Trimming cuts at the start of a run, never inside one, while the last run fits.
  EXPECT_EQ(text.substr(0, 3), "== ");
  EXPECT_NE(text.find("== T import 1199" + kBuild + "\r\n"), std::string::npos);
}

TEST(RunLog, ARunBeginsWithTheUtcTimeOfItsClock) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\Game\\QUOR\\BOOT");
  ManualClock clock;
  clock.utcSeconds = 1797359658;
  RunLog log(fs, kLog, clock);
  log.Begin("import 175");
  // The clock is read at each Begin, not when the log is built; 61 seconds also carry into the
  // minute.
  clock.utcSeconds += 61;
  log.Begin("restore");
  EXPECT_EQ(fs.GetText(kLog),
            "== 2026-12-15 18:34:18Z import 175" + kBuild + "\r\n== 2026-12-15 18:35:19Z restore" + kBuild + "\r\n");
}

TEST(RunLog, ARunNamesTheVersionAndCommitItRanWith) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\Game\\QUOR\\BOOT");
  RunLog log(fs, kLog, [] { return std::string("T"); });
  log.Begin("repair");
  const std::string text = fs.GetText(kLog);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(== T repair, Tarvex [0-9]+\.[0-9]+\.[0-9]+ \(commit ([0-9a-f]{12}|unknown)\)\r\n)")))
      << text;
}

TEST(RunLog, ToolsAppendTheirReasonToAnExistingLogOnly) {
  MemoryFileSystem fs;
  fs.AddFolder("C:\\Game\\QUOR\\BOOT");
  AppendToolFailure(fs, kLog, "gfxpak", "not here");
  EXPECT_FALSE(fs.Exists(kLog)) << "a tool run by hand leaves no log";

  RunLog log(fs, kLog, [] { return std::string("T"); });
  log.Begin("import 1");
  AppendToolFailure(fs, kLog, "gfxpak", "old reason");
  log.Begin("import 2");
  EXPECT_EQ(LastToolLine(fs.GetText(kLog), "gfxpak"), "") << "a reason of an earlier run is not this run's";
  AppendToolFailure(fs, kLog, "gfxpak", "first\nreason");
  AppendToolFailure(fs, kLog, "fifafs", "other tool");
  // The reason holds ": " itself; only the leading "gfxpak: " is cut off.
  AppendToolFailure(fs, kLog, "gfxpak", "C:\\x.png: not a PNG or BMP picture");
  EXPECT_EQ(LastToolLine(fs.GetText(kLog), "gfxpak"), "C:\\x.png: not a PNG or BMP picture");
  EXPECT_EQ(LastToolLine(fs.GetText(kLog), "fifafs"), "other tool");
}

}  // namespace
}  // namespace tarvex
