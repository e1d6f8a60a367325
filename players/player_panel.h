// The player panel: the name selector, the ID line, the search field and the
// result list, filled from id.txt by the BOOT ID command.
//
// The window code forwards the panel's events to PlayerPanel and draws what
// it is told through PlayerPanelView.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "players/player_list.h"

namespace tarvex {

inline constexpr char kPlayerIdLineStart[] = "Boot ID | Player ID";      // the ID line's text at start
inline constexpr char kPlayerSearchPrompt[] = "Enter Name To Search Here...";  // the search field's text at start
inline constexpr char kMissingPlayerListText[] = "Missing file ! Please re-install !";  // BOOT ID without id.txt
inline constexpr char kLoadPlayersFirstText[] = "Please LOAD ID first !";  // a search before BOOT ID
// Said at BOOT ID when id.txt has a line end of LF alone: the file is read
// as it is, and such lines run together.
inline constexpr char kLoneLineFeedText[] =
    "Some lines of id.txt end with LF alone, without CR: Tarvex reads such lines as one player, so the numbers "
    "shown for them can be another player's. Save id.txt with Windows line ends (CR LF); tarvex-cli players "
    "writes them.";

// The mark an id.txt in UTF-8 begins with, whatever the system's code page.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

class PlayerPanelView {
 public:
  virtual ~PlayerPanelView() = default;
  // Replaces the name selector's entries; they come sorted, keep their order.
  virtual void SetNames(const std::vector<std::string>& names) = 0;
  // Selects a name selector entry without reporting it back as a choice.
  virtual void SelectName(int index) = 0;
  virtual void SetIdLine(const std::string& text) = 0;
  // Replaces the result list's entries, in this order.
  virtual void SetResults(const std::vector<std::string>& entries) = 0;
  // Makes the result list's horizontal scrolling extent the pixel width of
  // `text` in the list's font.
  virtual void SetResultExtentFor(const std::string& text) = 0;
  virtual void SetSearchText(const std::string& text) = 0;
};

class PlayerPanel {
 public:
  // `checkInstallation` is the installation check; it answers false when the program is
  // ending because a required file has gone.
  // `text` says how id.txt's bytes read and compare (code page 1252 and
  // the tables' rules without it).
  PlayerPanel(PlayerPanelView& view, FileSystem& files, Dialogs& dialogs, std::string toolFolder,
              std::function<bool()> checkInstallation, PlayerText text = {});

  // The BOOT ID command: (re)loads id.txt and selects the first name; a
  // file with a line end of LF alone is read all the same and told of
  // (kLoneLineFeedText).
  void Load();
  // A choice in the name selector (position in the sorted names).
  void OnNameChosen(int index);
  // A key press in the search field; `fieldText` is the field's text. Enter
  // (13) searches.
  void OnSearchKey(int charCode, const std::string& fieldText);
  // The search field received the keyboard focus.
  void OnSearchFocus();
  // A click on the result list's entry at `index`: its IDs in the ID line,
  // and its player's name chosen in the name selector when it is there.
  void OnResultClicked(int index);

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& results() const { return results_; }

 private:
  void ShowName(const std::string& name);
  bool Search(const std::string& text);  // false after the "load first" warning
  void FitResults();

  PlayerPanelView& view_;
  FileSystem& files_;
  Dialogs& dialogs_;
  std::string toolFolder_;
  std::function<bool()> checkInstallation_;
  PlayerText text_;
  std::vector<std::string> lines_;    // the player lines, file order
  std::vector<std::u32string> loweredLines_;  // each in lower case
  std::vector<std::string> names_;    // field 1 of each line, sorted
  std::vector<std::string> results_;  // the result list
  std::vector<std::string> resultNames_;  // field 1 of each result's line
};

}  // namespace tarvex
