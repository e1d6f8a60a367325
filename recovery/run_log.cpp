#include "recovery/run_log.h"

#include "base/build_version.h"
#include "platform/system_clock.h"

namespace tarvex {

namespace {

ByteSpan AsBytes(std::string_view text) {
  return ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Where each run starts: offset 0 and after every "\n" followed by the mark.
std::vector<std::size_t> RunStarts(std::string_view log) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = log.find('\n'); at != std::string_view::npos; at = log.find('\n', at + 1))
    if (log.substr(at + 1, kRunMark.size()) == kRunMark) starts.push_back(at + 1);
  return starts;
}

}  // namespace

std::vector<std::string_view> SplitRuns(std::string_view log) {
  std::vector<std::string_view> runs;
  if (log.empty()) return runs;
  const auto starts = RunStarts(log);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : log.size();
    if (end > starts[i]) runs.push_back(log.substr(starts[i], end - starts[i]));
  }
  return runs;
}

std::string TrimLog(std::string_view log, std::size_t adding, std::size_t limit) {
  if (log.size() + adding < limit) return std::string(log);
  if (adding >= limit) return {};
  const std::size_t room = limit - adding - 1;  // bytes the kept text may take
  // Whole runs from the front, while what stays is too long.
  for (std::size_t start : RunStarts(log))
    if (log.size() - start <= room) return std::string(log.substr(start));
  // The last run alone is too long: keep its last whole lines.
  std::string_view tail = log.substr(log.size() - room);
  const std::size_t line = tail.find('\n');
  return line == std::string_view::npos ? std::string() : std::string(tail.substr(line + 1));
}

std::string LastToolLine(std::string_view log, std::string_view tool) {
  const auto runs = SplitRuns(log);
  if (runs.empty()) return {};
  std::string_view run = runs.back();
  const std::string prefix = std::string(tool) + ": ";
  std::string found;
  while (!run.empty()) {
    const std::size_t end = std::min(run.find('\n'), run.size());
    std::string_view line = run.substr(0, end);
    run.remove_prefix(std::min(end + 1, run.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, prefix.size()) == prefix) found = std::string(line.substr(prefix.size()));
  }
  return found;
}

std::string UtcNowText() { return UtcText(SystemClock().UtcSeconds()); }

RunLog::RunLog(FileSystem& fs, std::string path, std::function<std::string()> now)
    : fs_(&fs), path_(std::move(path)), now_(now ? std::move(now) : std::function<std::string()>(UtcNowText)) {}

RunLog::RunLog(FileSystem& fs, std::string path, Clock& clock)
    : RunLog(fs, std::move(path), [&clock] { return UtcText(clock.UtcSeconds()); }) {}

void RunLog::Begin(const std::string& what) {
  Append(std::string(kRunMark) + now_() + " " + what + ", Tarvex " + BuildVersionText());
}

void RunLog::Line(const std::string& text) {
  // Only Begin starts a run.
  Append(text.compare(0, kRunMark.size(), kRunMark) == 0 ? " " + text : text);
}

void RunLog::Append(std::string line) {
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  line += "\r\n";
  if (auto size = fs_->FileSize(path_); size && *size + line.size() >= kLogLimit) {
    if (auto old = fs_->ReadFile(path_)) {
      // A quarter of the limit is left free, so that the log is read and
      // rewritten once in many runs, not at every line.
      const std::string kept = TrimLog(std::string_view(reinterpret_cast<const char*>(old->data()), old->size()),
                                       line.size() + kLogLimit / 4);
      (void)ReplaceFile(*fs_, path_, AsBytes(kept));
    }
  }
  (void)fs_->AppendFile(path_, AsBytes(line));
}

void AppendToolFailure(FileSystem& fs, const std::string& logPath, std::string_view tool, const std::string& reason) {
  if (!fs.IsPlainFile(logPath)) return;
  std::string line = std::string(tool) + ": " + reason;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  line += "\r\n";
  (void)fs.AppendFile(logPath, AsBytes(line));
}

}  // namespace tarvex
