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
#include "formats/pictures/picture_codec.h"
#include "workspace/game_textures.h"
#include "workspace/slot_layout.h"
#include "workspace/intake.h"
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
// A picked texture that the game's package of its boot holds (imported) is
// tagged as the game's own are, not dimmed, with this tooltip.
inline constexpr const char* kInGameTag = "in game";
std::string ImportedTooltip(const std::string& package);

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
inline constexpr const char* kDropNotPngOrBmpText =
    "Only a PNG or BMP picture or an FSH package can be dropped on a slot.";

// The status line at start-up when texture\ holds textures of boots that
// are not in the boot list (IMPORT takes only the list's boots).
std::string TexturesNotListedText(std::size_t count);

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
  // A click on slot i: pick a texture for the slot's boot (several files
  // picked at once go by their names, as TakeByName). A package goes by
  // its boot texture (PictureOfPackage). A file the packer cannot take, or
  // a picture of another size than the texture size, is refused with
  // PictureRefusedText, and logged; one taken is written, byte for byte, as a
  // plain file (no read-only or hidden attribute, whatever the picked
  // file has) and shown, tagged when it has transparent parts (with
  // kTransparencyText once). A pick that comes back while an import runs
  // changes nothing (kImportRunningText).
  void OnSlotClick(int slot);
  // Files dropped on slot i (-1: not on a slot). One file on a slot with a
  // boot goes to that boot whatever its name: a PNG or BMP file (by its
  // name) as if picked in the open dialog, with the same checks and
  // messages, an FSH package by its boot texture (PictureOfPackage);
  // another file is refused (kDropNotPngOrBmpText). Anything else (several
  // files, a folder, a file beside the slots) goes by the files' names
  // (TakeByName). Every drop while an import runs is refused
  // (kImportRunningText). False when nothing was taken.
  bool OnFilesDropped(int slot, const std::vector<std::string>& paths);
  // Files, and the files directly in folders, by their names, through the
  // intake (TakeFiles): each PNG or BMP picture and FSH package whose name
  // gives a boot number (BootOfFileName) becomes that boot's texture, with
  // the checks of one pick; boots not in the list are appended to it (at
  // most kMaxNumbersPerAdd at once, as ADD). Files are taken in the order
  // of their names; a later file for a boot already given is refused. Ends in
  // one message (TakenFilesText), logged under `what` (the pick or the
  // drop) when a file was not taken; the page then shows the first boot
  // taken. False when nothing was taken.
  bool TakeByName(const std::vector<std::string>& paths, const std::string& what = "drop");
  // How many textures in texture\ (B.png) are for boots not in the list.
  std::size_t TexturesNotListed();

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
  // An import has just stored these boots' textures: their slots say "in
  // game" without the game's packages being compared again.
  void Imported(const std::vector<std::string>& boots);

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
  std::vector<std::string> AskForPictures();
  // Draws a texture into a slot, tagged when the game would lose its
  // transparency; true when it was tagged.
  bool DrawTexture(int slot, const PictureRef& picture);
  void Tell(const std::string& text, MessageIcon icon = MessageIcon::Error);
  // Tells of a refused pick or drop and logs it.
  void Refuse(const std::string& what, const std::string& text);
  // The picked or dropped file (its path without leading and trailing
  // blanks), a picture or a package, becomes the texture of the slot's
  // boot. False when it was refused. `what` names the pick or the drop in
  // the log.
  bool LoadFile(int slot, const std::string& boot, const std::string& pickedPath, TextureFileKind kind,
                const std::string& what);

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
