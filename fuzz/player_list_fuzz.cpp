// id.txt as anyone may have edited it, and any search text: loading the
// player list, the name selector's order, choosing names, searching and
// clicking results.
//
// Input: the search text and id.txt as chunks (fuzz_support.h).
#include <algorithm>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "base/text_match.h"
#include "platform/testing/port_recorders.h"
#include "players/player_list.h"
#include "players/player_panel.h"

using namespace tarvex;

namespace {

struct QuietView final : PlayerPanelView {
  std::vector<std::string> names, results;
  std::string idLine;
  void SetNames(const std::vector<std::string>& n) override { names = n; }
  void SelectName(int) override {}
  void SetIdLine(const std::string& t) override { idLine = t; }
  void SetResults(const std::vector<std::string>& e) override { results = e; }
  void SetResultExtentFor(const std::string&) override {}
  void SetSearchText(const std::string&) override {}
};

// std::stable_sort needs a strict weak order; a broken one reads out of
// bounds or loses names. Checked on the first names, each pair compared
// once.
void CheckStrictWeakOrder(const std::vector<std::string>& names) {
  constexpr std::size_t kChecked = 12;
  const std::size_t n = std::min(names.size(), kChecked);
  bool less[kChecked][kChecked];
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) less[i][j] = PlayerNameLess(names[i], names[j]);
  auto equivalent = [&](std::size_t i, std::size_t j) { return !less[i][j] && !less[j][i]; };
  for (std::size_t i = 0; i < n; ++i) {
    FUZZ_CHECK(!less[i][i]);
    for (std::size_t j = 0; j < n; ++j) {
      FUZZ_CHECK(!(less[i][j] && less[j][i]));
      for (std::size_t k = 0; k < n; ++k) {
        if (less[i][j] && less[j][k]) FUZZ_CHECK(less[i][k]);
        // Incomparability is transitive too.
        if (equivalent(i, j) && equivalent(j, k)) FUZZ_CHECK(equivalent(i, k));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Bytes> chunks = fuzz::SplitChunks(ByteSpan(data, size), 2);
  if (chunks.size() < 2) return 0;
  const std::string search(chunks[0].begin(), chunks[0].end());
  const std::string text(chunks[1].begin(), chunks[1].end());

  MemoryFileSystem fs;
  fs.PutText(fuzz::kToolFolder + "\\id.txt", text);
  DialogRecorder dialogs;
  QuietView view;
  PlayerPanel panel(view, fs, dialogs, fuzz::kToolFolder, [] { return true; });
  panel.Load();

  const auto& lines = panel.lines();
  FUZZ_CHECK(lines.size() == SplitPlayerLines(text).size());
  for (const auto& line : lines) FUZZ_CHECK(!line.empty() && line.find("\r\n") == std::string::npos);
  FUZZ_CHECK(panel.names().size() == lines.size());
  FUZZ_CHECK(view.names == panel.names());
  FUZZ_CHECK(std::is_sorted(panel.names().begin(), panel.names().end(), PlayerNameLess));
  CheckStrictWeakOrder(panel.names());

  for (int i = 0; i < static_cast<int>(std::min<std::size_t>(panel.names().size(), 16)); ++i) panel.OnNameChosen(i);
  panel.OnNameChosen(-1);
  panel.OnNameChosen(static_cast<int>(panel.names().size()));

  panel.OnSearchFocus();
  panel.OnSearchKey(13, search);
  if (lines.empty()) {
    FUZZ_CHECK(dialogs.messages.size() == 1);  // "Please LOAD ID first !"
    return 0;
  }
  // Every hit comes from a line holding the text; none is listed twice.
  const std::string needle = AnsiLowerText(search);
  std::size_t hits = 0;
  for (const auto& line : lines) hits += AnsiLowerText(line).find(needle) != std::string::npos;
  FUZZ_CHECK(panel.results().size() <= hits);
  FUZZ_CHECK(panel.results().size() > 0 || hits == 0);
  std::vector<std::string> lowered;  // the first results
  for (std::size_t i = 0; i < panel.results().size() && i < 64; ++i)
    lowered.push_back(AnsiLowerText(panel.results()[i]));
  for (std::size_t i = 0; i < lowered.size(); ++i)
    for (std::size_t j = i + 1; j < lowered.size(); ++j) FUZZ_CHECK(lowered[i] != lowered[j]);
  for (int i = -1; i <= static_cast<int>(std::min<std::size_t>(panel.results().size(), 16)); ++i)
    panel.OnResultClicked(i);
  return 0;
}
