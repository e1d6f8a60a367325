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
// characters included). Pass: the field takes the character as usual.
// Refuse: the character is not inserted and the field's selection, if any,
// is deleted (as if replaced by a blank that a Backspace then removes).
// The editing shortcuts work as in any field: Ctrl+A selects all, Ctrl+C
// copies, Ctrl+X cuts, Ctrl+V pastes (through FilterPastedText). Tab moves
// the focus and is no character of the field.
enum class KeyVerdict { Pass, Refuse, SelectAll, Copy, Cut, Paste, Navigate };
KeyVerdict FilterKey(int characterCode);

// Pasted text (by key or from the context menu) keeps only the characters
// that typing lets in as text: the digits, ":", ";" and "-".
std::string FilterPastedText(const std::string& text);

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
  // A file dropped on slot i: taken as if picked in the open dialog (the
  // same checks, the same copy, the same messages). Refused (false) when
  // the slot stands for no boot or the file is no PNG or BMP by its name.
  bool OnFileDrop(int slot, const std::string& path);

  // The open-file dialog; true when the user picked a file (Fname, FTitle
  // and Fpath then hold it).
  bool CD();

  void Add();
  void Reset();
  void Clear();

  // The boot slot i stands for (its label); empty past the list's end or
  // outside the slots.
  std::string BootOfSlot(int slot) const;
  // Whether boot B has a picked texture (texture\B.png).
  bool HasTexture(const std::string& boot) const;
  // Deletes boot B's picked texture; the slots then show what is there now.
  Status RemoveTexture(const std::string& boot);
  // Draws every slot again from the files as they are now (after the game's
  // archive or the texture files changed), keeping the slots' boots.
  void RedrawSlots();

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
  // Clears and draws each slot for its boot; `withLabels` sets the labels
  // too.
  void DrawSlots(bool withLabels);
  bool RightSize(const Picture& picture) const;
  // Fname, FTitle and Fpath from a picked path.
  void SetPicked(std::string path);
  // The picked file (Fname) becomes the texture of the slot's boot.
  void LoadPicked(int slot, const std::string& boot);

  WorkspacePorts ports_;
  WorkspaceView& view_;
  std::string toolFolder_;
  std::string texWidth_, texHeight_;
  std::vector<std::string> bootList_;
  int selected_ = -1;
  std::vector<std::string> labels_ = std::vector<std::string>(kSlotCount, "00");
  bool pageShown_ = false;
  std::string fname_, ftitle_, fpath_;
};

}  // namespace tarvex
