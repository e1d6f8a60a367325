#include "players/player_panel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "layout/game_files.h"
#include "players/code_pages.h"
#include "players/player_list.h"
#include "players/text_encoding.h"

namespace tarvex {

PlayerPanel::PlayerPanel(PlayerPanelView& view, FileSystem& files, Dialogs& dialogs, std::string toolFolder,
                         std::function<bool()> checkInstallation, PlayerText text)
    : view_(view), files_(files), dialogs_(dialogs), toolFolder_(std::move(toolFolder)), checkInstallation_(std::move(checkInstallation)),
      text_(text) {}

void PlayerPanel::Load() {
  if (checkInstallation_ && !checkInstallation_()) return;
  lines_.clear();
  loweredLines_.clear();
  names_.clear();
  view_.SetNames(names_);

  const std::string path = GameFiles::OfToolFolder(toolFolder_).PlayerListPath();
  if (!files_.IsPlainFile(path)) {
    dialogs_.Message(kMissingPlayerListText, MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  // A list past the limits is said before it is read whole, and nothing
  // of it is loaded.
  if (auto size = files_.FileSize(path); size && *size > kMaxPlayerListBytes) {
    dialogs_.Message(PlayerListTooLargeText({PlayerListTooLarge::What::File, *size, 0}), MessageIcon::Error,
                     MessageButtons::Ok);
    return;
  }
  auto data = files_.ReadFile(path);
  if (!data.ok()) return;  // a read error leaves the list empty, without a message
  std::string text(data->begin(), data->end());
  // A list that begins with the UTF-8 byte-order mark is UTF-8 whatever the
  // system's code page: each line is read as the system would have written
  // it (a letter its code page lacks loses its accents, as tarvex-cli
  // players writes it). Without the mark it is in the system's code page.
  const bool utf8 = text.starts_with(kUtf8ByteOrderMark);
  if (utf8) text.erase(0, std::string_view(kUtf8ByteOrderMark).size());
  if (auto past = PlayerListPastLimits(text)) {
    dialogs_.Message(PlayerListTooLargeText(*past), MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  lines_ = SplitPlayerLines(text);
  if (utf8 && text_.codePage() != kUtf8CodePage && IsSupportedCodePage(text_.codePage()))
    for (std::string& line : lines_) {
      const std::string_view bytes(line);
      line = EncodeCodePage(text_.codePage(),
                            DecodeUtf8(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
                 .bytes;
    }
  loweredLines_.reserve(lines_.size());
  for (const auto& line : lines_) loweredLines_.push_back(text_.Lowered(line));

  names_.reserve(lines_.size());
  for (const auto& line : lines_) names_.push_back(SplitPlayerLine(line).name);
  std::stable_sort(names_.begin(), names_.end(),
                   [this](const std::string& a, const std::string& b) { return text_.NameLess(a, b); });
  view_.SetNames(names_);
  if (!names_.empty()) {
    view_.SelectName(0);
    ShowName(names_[0]);
  }
  if (HasLoneLineFeed(text)) dialogs_.Message(kLoneLineFeedText, MessageIcon::Warning, MessageButtons::Ok);
}

void PlayerPanel::OnNameChosen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return;
  ShowName(names_[static_cast<std::size_t>(index)]);
}

void PlayerPanel::ShowName(const std::string& name) {
  // The comma keeps a shorter name from matching a longer one that begins
  // with it.
  const std::u32string key = text_.Lowered(name + ",");
  const auto at = std::find_if(loweredLines_.begin(), loweredLines_.end(),
                               [&](const std::u32string& line) { return line.starts_with(key); });
  if (at == loweredLines_.end()) return;
  PlayerFields f = SplitPlayerLine(lines_[static_cast<std::size_t>(at - loweredLines_.begin())]);
  if (f.fieldCount < 3) return;
  view_.SetIdLine(PlayerIdLine(f));
}

void PlayerPanel::OnSearchKey(int charCode, const std::string& fieldText) {
  if (charCode == 13 && !Search(fieldText)) return;
  FitResults();
}

bool PlayerPanel::Search(const std::string& text) {
  if (lines_.empty()) {
    dialogs_.Message(kLoadPlayersFirstText, MessageIcon::Warning, MessageButtons::Ok);
    return false;
  }
  results_.clear();
  resultNames_.clear();
  const std::u32string needle = text_.Lowered(text);
  // Entries already listed, in lower case: an entry equal to one of them,
  // letter case ignored, is not listed again.
  std::unordered_set<std::u32string> listed;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (loweredLines_[i].find(needle) == std::u32string::npos) continue;
    const PlayerFields fields = SplitPlayerLine(lines_[i]);
    std::string entry = PlayerResultEntry(fields);
    if (!listed.insert(text_.Lowered(entry)).second) continue;
    results_.push_back(std::move(entry));
    resultNames_.push_back(fields.name);
  }
  view_.SetResults(results_);
  return true;
}

void PlayerPanel::FitResults() {
  const std::string* longest = nullptr;
  for (const auto& e : results_)
    if (!longest || e.size() > longest->size()) longest = &e;
  view_.SetResultExtentFor((longest ? *longest : std::string()) + " ");
}

void PlayerPanel::OnSearchFocus() { view_.SetSearchText(""); }

void PlayerPanel::OnResultClicked(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= results_.size()) return;
  const std::string& entry = results_[static_cast<std::size_t>(index)];
  // The entry reads "name | Boot ID: x | Player ID: y": show its second and
  // third parts.
  std::vector<std::string> parts;
  std::size_t pos = 0;
  for (;;) {
    std::size_t bar = entry.find(" | ", pos);
    parts.push_back(entry.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos));
    if (bar == std::string::npos) break;
    pos = bar + 3;
  }
  if (parts.size() < 3) return;
  view_.SetIdLine(parts[1] + " | " + parts[2]);
  // The selector shows the name whose numbers the ID line shows. Choosing
  // it there is not a choice of the user's: the ID line stays.
  const std::string& name = resultNames_[static_cast<std::size_t>(index)];
  const auto at = std::find(names_.begin(), names_.end(), name);
  if (at != names_.end()) view_.SelectName(static_cast<int>(at - names_.begin()));
}

}  // namespace tarvex
