// QUOR\BOOT\tarvex.log as read back: split into runs, trimmed under a
// limit, and searched for a tool's reason. Input: the limit (16-bit), the
// bytes to add (16-bit), then the log.
#include "fuzz/fuzz_support.h"
#include "recovery/run_log.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t limit = data[0] | (data[1] << 8), adding = data[2] | (data[3] << 8);
  const std::string_view log(reinterpret_cast<const char*>(data + 4), size - 4);

  std::string joined;
  const auto runs = SplitRuns(log);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    FUZZ_CHECK(!runs[i].empty());
    if (i > 0) FUZZ_CHECK(runs[i].substr(0, kRunMark.size()) == kRunMark);
    joined += runs[i];
  }
  FUZZ_CHECK(joined == log);

  const std::string kept = TrimLog(log, adding, limit);
  FUZZ_CHECK(log.size() >= kept.size() && log.substr(log.size() - kept.size()) == kept);
  if (log.size() + adding < limit) FUZZ_CHECK(kept.size() == log.size());
  else FUZZ_CHECK(kept.size() + adding < limit || kept.empty());
  // What stays begins at a run or, when one run alone is too long, at a line.
  if (!kept.empty() && kept.size() < log.size()) {
    const char before = log[log.size() - kept.size() - 1];
    FUZZ_CHECK(before == '\n');
  }

  const std::string said = LastToolLine(log, "gfxpak");
  FUZZ_CHECK(said.find('\n') == std::string::npos);
  if (!said.empty()) FUZZ_CHECK(log.find("gfxpak: " + said) != std::string_view::npos);
  return 0;
}
