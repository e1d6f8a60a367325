// The boot workspace: the boot list, the page of 35 texture slots,
// picking a texture, ADD, RESET, CLEAR and the FROM/TO key filter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "layout/game_files.h"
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

// A picture that is not the texture size: "The dimension must be 256x256"
// for 256 by 256 pixels.
std::string DimensionText(int width, int height);

// A picked texture that could not be written: the system's words and what
// to do.
std::string TextureNotSavedText(const std::string& boot, const Error& error);

// Why a picked or dropped file does not become a texture.
enum class PictureRefusal {
  Missing,      // there is no such file
  Unreadable,   // it is there but cannot be read
  NotPngOrBmp,  // not a PNG or BMP, whatever its name says (a JPEG named .png)
  Damaged,      // a PNG or BMP the packer cannot decode
  WrongSize,    // not the texture size, or larger than any picture taken
};
// The refusal that the picture reader's error means (ReadPictureFile).
PictureRefusal RefusalOf(const Error& error);
// What a refused pick or drop of the file at `path` says; `error` is the
// picture reader's, `width` x `height` the texture size.
std::string PictureRefusedText(PictureRefusal why, const std::string& path, const Error& error, int width, int height);

// A pick or a drop while the boots are being imported or put back changes
// nothing: the packer may be reading the very texture file.
inline constexpr const char* kImportRunningText =
    "The boots are being imported or put back: no texture can change until that has ended. Nothing was changed.";

// A refused drop, one message each.
inline constexpr const char* kDropNotOnSlotText = "Drop the picture on a slot that has a boot number.";
inline constexpr const char* kDropSeveralFilesText = "Drop one picture at a time, on the slot of its boot.";
inline constexpr const char* kDropNotPngOrBmpText = "Only a PNG or BMP file can be dropped on a slot.";

// A picked picture with transparent or half-transparent pixels: the game's
// texture keeps no transparency. Said once per pick; the slot keeps a tag.
inline constexpr const char* kTransparencyText =
    "This picture has transparent parts, but the game's texture keeps no transparency: in the game its "
    "transparent parts come out black and its half-transparent colours at full strength.";
inline constexpr const char* kNoAlphaTag = "no alpha";
inline constexpr const char* kNoAlphaTooltip =
    "Its transparent parts show black in the game. Click to replace the texture.";

struct WorkspacePorts {
  FileSystem& fs;
  Dialogs& dialogs;
  // The game's own textures, shown in the slots of boots without a picked
  // texture; none without it.
  GameTextures* gameTextures = nullptr;
  // Whether an import runs now; never, without it.
  std::function<bool()> importRunning;
  // Keeps a refused pick or drop in tarvex.log: what was tried ("pick for
  // boot 175") and the message shown. Nothing is kept without it.
  std::function<void(const std::string& what, const std::string& message)> log;
};

class Workspace {
 public:
  Workspace(WorkspacePorts ports, WorkspaceView& view, std::string toolFolder);

  // Start-up: the size in pixels every picked texture must have, then the
  // default boots with the first entry selected.
  void SetTextureSize(int width, int height);
  void FillDefaults();

  // The boot list's selection changed (user or code): show that page.
  // Texture files are read as the packer reads them (ReadPictureFile):
  // one the packer cannot take leaves its slot blank, without a message.
  void OnBootSelected(int position);
  // A click on slot i: pick a texture for the slot's boot. A file the
  // packer cannot take, or a picture of another size than the texture
  // size, is refused with PictureRefusedText, and logged; one taken is written, byte for byte, as a
  // plain file (no read-only or hidden attribute, whatever the picked
  // file has) and shown, tagged when it has transparent parts (with
  // kTransparencyText once). A pick that comes back while an import runs
  // changes nothing (kImportRunningText).
  void OnSlotClick(int slot);
  // Files dropped on slot i (-1: not on a slot): one PNG or BMP file (by
  // its name) on a slot with a boot is taken as if picked in the open
  // dialog, with the same checks and messages. Anything else is refused
  // with one message saying why: an import runs, not on a slot with a
  // boot, several files, not a PNG or BMP. False when refused that way.
  bool OnFilesDropped(int slot, const std::vector<std::string>& paths);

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
  int textureWidth() const { return textureWidth_; }
  int textureHeight() const { return textureHeight_; }

 private:
  void Select(int position);  // selects and shows the page
  void ShowPage();
  // Clears and draws each slot for its boot; `withLabels` sets the labels
  // too.
  void DrawSlots(bool withLabels);
  bool RightSize(const Picture& picture) const;
  bool ImportRunning() const { return ports_.importRunning && ports_.importRunning(); }
  std::optional<std::string> AskForPicture();
  // Draws a texture into a slot, tagged when the game would lose its
  // transparency; true when it was tagged.
  bool DrawTexture(int slot, const PictureRef& picture);
  void Tell(const std::string& text, MessageIcon icon = MessageIcon::Error);
  // Tells of a refused pick or drop and logs it.
  void Refuse(const std::string& what, const std::string& text);
  // The picked or dropped file (its path without leading and trailing
  // blanks) becomes the texture of the slot's boot.
  // `what` names the pick or the drop in the log.
  void LoadPicked(int slot, const std::string& boot, const std::string& pickedPath, const std::string& what);

  WorkspacePorts ports_;
  WorkspaceView& view_;
  GameFiles files_;
  int textureWidth_ = 0, textureHeight_ = 0;
  std::vector<std::string> bootList_;
  int selected_ = -1;
  std::vector<std::string> labels_ = std::vector<std::string>(kSlotCount, "00");
  bool pageShown_ = false;
};

}  // namespace tarvex
