// The boot workspace: the boot list, the page of 35 texture slots,
// picking a texture (CD), ADD, RESET, CLEAR and the FROM/TO key filter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/pictures.h"
#include "workspace/game_textures.h"
#include "workspace/slot_layout.h"
#include "workspace/workspace_view.h"

namespace tarvex {

// The boot numbers the list starts with and RESET puts back: -17 to 0,
// 175 to 179 and 187 to 217.
std::vector<std::string> DefaultBootNumbers();

// The texture file of a boot: tool folder + "\texture\" + boot + ".png".
std::string TextureFile(const std::string& toolFolder, const std::string& boot);

// Typed characters of the FROM and TO fields (WM_CHAR codes, control
// characters such as the copy, cut and paste shortcuts included). Pass:
// the field takes the character as usual. Refuse: the character is not
// inserted and the field's selection, if any, is deleted (as if replaced
// by a blank that a Backspace then removes); nothing is copied or pasted.
enum class KeyVerdict { Pass, Refuse };
KeyVerdict FilterKey(int characterCode);

// One ADD appends at most this many numbers.
inline constexpr std::int64_t kMaxNumbersPerAdd = 10000;

inline constexpr const char* kEnterNumberText = "Please enter number !";
inline constexpr const char* kAddLimitText = "At most 10000 numbers can be added at once !";

// The tooltip of a slot that shows the game's own texture of its boot.
std::string InGameTooltip(const std::string& package);

struct WorkspacePorts {
  FileSystem& fs;
  Dialogs& dialogs;
  PictureDecoder& decoder;
  // The game's own textures, shown in the slots of boots without a picked
  // texture; none without it.
  GameTextures* gameTextures = nullptr;
};

class Workspace {
 public:
  Workspace(WorkspacePorts ports, WorkspaceView& view, std::string toolFolder);

  // Start-up: the texture size (TexWidth, TexHeight), then the default
  // boots with the first entry selected.
  void SetTextureSize(std::string width, std::string height);
  void FillDefaults();

  // The boot list's selection changed (user or code): show that page.
  void OnBootSelected(int position);
  // A click on slot i: pick a texture for the slot's boot.
  void OnSlotClick(int slot);

  // The open-file dialog; true when the user picked a file (Fname, FTitle
  // and Fpath then hold it).
  bool CD();

  void Add();
  void Reset();
  void Clear();

  const std::vector<std::string>& bootList() const { return bootList_; }
  int selected() const { return selected_; }
  const std::string& slotLabel(int slot) const { return labels_.at(static_cast<std::size_t>(slot)); }
  const std::string& texWidth() const { return texWidth_; }
  const std::string& texHeight() const { return texHeight_; }
  const std::string& fname() const { return fname_; }
  const std::string& ftitle() const { return ftitle_; }
  const std::string& fpath() const { return fpath_; }

 private:
  void Select(int position);  // selects and shows the page
  void ShowPage();
  bool RightSize(const Picture& picture) const;

  WorkspacePorts ports_;
  WorkspaceView& view_;
  std::string toolFolder_;
  std::string texWidth_, texHeight_;
  std::vector<std::string> bootList_;
  int selected_ = -1;
  std::vector<std::string> labels_ = std::vector<std::string>(kSlotCount, "00");
  std::string fname_, ftitle_, fpath_;
};

}  // namespace tarvex
