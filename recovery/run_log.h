// QUOR\BOOT\tarvex.log: what each import and restore did, in lines of text.
//
// A run begins with a line "== <time> <what>, Tarvex <version> (commit
// <commit>)"; the lines after it, up to the next such line, are the run's:
// each tool's command line, each stage's duration, each check's outcome and the message shown. A line is appended
// whole in one write, so a crash can at most cut the last line short. When
// the log would grow past kLogLimit, the oldest runs are dropped until a
// quarter of it is free, through a temporary file renamed over the log.
//
// The tools an import starts append their failure to the same log
// ("gfxpak: <reason>"), so the import can quote it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/files.h"
#include "platform/timers.h"

namespace tarvex {

inline constexpr std::size_t kLogLimit = 1024 * 1024;
inline constexpr std::string_view kRunMark = "== ";

// The log's text split into runs: text before the first run's line (if
// any) is the first piece; each later piece starts with kRunMark.
std::vector<std::string_view> SplitRuns(std::string_view log);

// The log's text kept to under `limit` bytes once `adding` more are
// appended: whole runs dropped from the front; the last run is cut to its
// last lines when it alone is too long.
std::string TrimLog(std::string_view log, std::size_t adding, std::size_t limit = kLogLimit);

// The last line a tool appended in the current run: the last line of the
// log's last run that starts with "<tool>: ", without that prefix; "" when
// there is none.
std::string LastToolLine(std::string_view log, std::string_view tool);

class RunLog {
 public:
  // `now` gives the time for the run's first line (the system clock's UTC
  // time when not given).
  RunLog(FileSystem& fs, std::string path, std::function<std::string()> now = {});
  // The run's first line takes the UTC time of `clock`.
  RunLog(FileSystem& fs, std::string path, Clock& clock);

  // Starts a run: "== <time> <what>, Tarvex <version> (commit <commit>)".
  // Trims the log first when needed.
  void Begin(const std::string& what);
  // One line (line breaks inside become blanks). A log that cannot be
  // written never stops an import: failures are dropped.
  void Line(const std::string& text);

  const std::string& path() const { return path_; }

 private:
  void Append(std::string line);

  FileSystem* fs_;
  std::string path_;
  std::function<std::string()> now_;
};

// The system clock's UTC time as "2026-12-15 18:34:18Z".
std::string UtcNowText();

// The names the family tools sign their lines in the log with, "gfxpak:
// <reason>": the packer and archive tool, and the compressor. The import
// reads a tool's reason back by them.
inline constexpr std::string_view kPackerSignature = "gfxpak";
inline constexpr std::string_view kCompressorSignature = "fifafs";

// For a tool: appends "<tool>: <reason>" to the log at `logPath` when that
// log exists (a tool run by hand leaves no trace).
void AppendToolFailure(FileSystem& fs, const std::string& logPath, std::string_view tool, const std::string& reason);

}  // namespace tarvex
