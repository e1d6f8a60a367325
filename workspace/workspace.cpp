#include "workspace/workspace.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "base/message_text.h"
#include "base/path_text.h"
#include "base/text_match.h"
#include "formats/pictures/picture_codec.h"

namespace tarvex {

std::vector<std::string> DefaultBootNumbers() {
  std::vector<std::string> boots;
  for (int k = -17; k <= 0; ++k) boots.push_back(std::to_string(k));
  for (int k = 175; k <= 179; ++k) boots.push_back(std::to_string(k));
  for (int k = 187; k <= 217; ++k) boots.push_back(std::to_string(k));
  return boots;
}

std::string InGameTooltip(const std::string& package) {
  return "In the game now: " + package + ". Click to replace it.";
}

std::string ImportedTooltip(const std::string& package) {
  return "This texture is in the game: " + package + ". Click to replace it.";
}

std::string TexturesNotListedText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " texture" : " textures") + " not in list";
}

std::string TextureNotSavedText(const std::string& boot, const Error& error) {
  const std::string advice = WriteRefusedAdvice(error.kind);
  return "The texture of boot " + boot + " was not saved: " + WithFullStop(error.message) +
         (advice.empty() ? "" : " " + advice);
}

PictureRefusal RefusalOf(const Error& error) {
  switch (error.kind) {
    case ErrorKind::NotFound: return PictureRefusal::Missing;
    case ErrorKind::WrongPictureKind: return PictureRefusal::NotPngOrBmp;
    case ErrorKind::NotAPicture: return PictureRefusal::Damaged;
    case ErrorKind::PictureOutOfLimits: return PictureRefusal::WrongSize;
    default: return PictureRefusal::Unreadable;
  }
}

std::string PictureRefusedText(PictureRefusal why, const std::string& path, const Error& error, int width, int height) {
  switch (why) {
    case PictureRefusal::Missing:
      return "There is no file " + path + ". Choose a picture that is there.";
    case PictureRefusal::Unreadable:
      return "The picture cannot be read: " + WithFullStop(error.message) +
             " Close the program that holds it, or copy it to a folder of yours, then choose it again.";
    case PictureRefusal::NotPngOrBmp:
      return BaseName(path) + " is not a PNG or BMP picture, whatever its name says. Save it as PNG or BMP in a "
             "picture editor, then choose it again.";
    case PictureRefusal::Damaged:
      return "The picture cannot be decoded: " + WithFullStop(error.message) +
             " Save it again as PNG or BMP in a picture editor, then choose it again.";
    case PictureRefusal::WrongSize: break;
  }
  return DimensionText(width, height);
}

KeyVerdict FilterKey(int code) {
  switch (code) {
    case 1: return KeyVerdict::SelectAll;  // Ctrl+A
    case 3: return KeyVerdict::Copy;       // Ctrl+C
    case 24: return KeyVerdict::Cut;       // Ctrl+X
    case 22: return KeyVerdict::Paste;     // Ctrl+V
    case 9: return KeyVerdict::Navigate;   // Tab
    default: break;
  }
  const bool pass = (code >= 48 && code <= 59) || code == 13 || code == 8 || code == 45;
  return pass ? KeyVerdict::Pass : KeyVerdict::Refuse;
}

std::string FilterPastedText(const std::string& text) {
  std::string kept;
  for (char c : text) {
    const int code = static_cast<unsigned char>(c);
    // Enter and Backspace pass as keys, not as text.
    if (code >= 32 && FilterKey(code) == KeyVerdict::Pass) kept += c;
  }
  return kept;
}

Workspace::Workspace(WorkspacePorts ports, WorkspaceView& view, std::string toolFolder)
    : ports_(ports), view_(view), files_(GameFiles::OfToolFolder(std::move(toolFolder))) {}

void Workspace::SetTextureSize(int width, int height) {
  textureWidth_ = width;
  textureHeight_ = height;
}

void Workspace::FillDefaults() {
  bootList_ = DefaultBootNumbers();
  view_.SetBootList(bootList_);
  Select(0);
}

void Workspace::Select(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= bootList_.size()) {
    // Selecting in an empty list fails: nothing is selected, no page shown.
    selected_ = -1;
    view_.SelectBoot(-1);
    return;
  }
  selected_ = position;
  view_.SelectBoot(position);
  ShowPage();
}

void Workspace::OnBootSelected(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= bootList_.size()) return;
  selected_ = position;
  ShowPage();
}

void Workspace::ShowPage() {
  const std::size_t p = static_cast<std::size_t>(selected_);
  for (int i = 0; i < kSlotCount; ++i) {
    const std::size_t at = p + static_cast<std::size_t>(i);
    labels_[static_cast<std::size_t>(i)] = at < bootList_.size() ? bootList_[at] : std::string();
  }
  pageShown_ = true;
  DrawSlots(true);
}

void Workspace::Imported(const std::vector<std::string>& boots) {
  if (!ports_.gameTextures) return;
  std::vector<std::pair<std::string, FileStamp>> textures;
  for (const std::string& boot : boots)
    if (auto stamp = ports_.fs.Stamp(files_.TexturePath(boot))) textures.emplace_back(boot, *stamp);
  ports_.gameTextures->Imported(textures);
}

void Workspace::RedrawSlots() {
  // Before the first page the slots stand for no boot.
  if (pageShown_) DrawSlots(false);
}

void Workspace::DrawSlots(bool withLabels) {
  // Slots whose boot has no texture file, for the game's own textures.
  std::vector<int> unpicked;
  std::vector<std::string> unpickedBoots;
  // Slots with a picked texture, to be told whether the game has it.
  std::vector<int> picked;
  std::vector<PictureFile> pickedFiles;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::string& boot = labels_[static_cast<std::size_t>(i)];
    view_.ClearSlot(i);
    // A slot past the end of the list has no texture file.
    if (!boot.empty()) {
      const std::string texture = files_.TexturePath(boot);
      if (auto file = ReadPictureFile(ports_.fs, texture)) {
        picked.push_back(i);
        pickedFiles.push_back(std::move(*file));
      } else if (!ports_.fs.FileSize(texture)) {
        unpicked.push_back(i);
        unpickedBoots.push_back(boot);
      }
    }
    if (withLabels) view_.SetSlotLabel(i, boot);
  }
  std::vector<bool> inGame(picked.size(), false);
  if (ports_.gameTextures && !picked.empty()) {
    std::vector<PickedTexture> asked;
    for (std::size_t k = 0; k < picked.size(); ++k) {
      const std::string& boot = labels_[static_cast<std::size_t>(picked[k])];
      auto stamp = ports_.fs.Stamp(files_.TexturePath(boot));
      asked.push_back({boot, pickedFiles[k].bytes, pickedFiles[k].picture.get(),
                       stamp ? std::optional<FileStamp>(*stamp) : std::nullopt});
    }
    inGame = ports_.gameTextures->HoldPicked(asked);
  }
  for (std::size_t k = 0; k < picked.size(); ++k) {
    const PictureRef& picture = pickedFiles[k].picture;
    // The warning that the game loses its transparency goes first.
    if (inGame[k] && !HasTransparency(*picture))
      view_.DrawTaggedSlot(picked[k], picture, kInGameTag,
                           ImportedTooltip(PackageName(labels_[static_cast<std::size_t>(picked[k])])));
    else
      DrawTexture(picked[k], picture);
  }
  if (!ports_.gameTextures || unpicked.empty()) return;
  const std::vector<GameTexture> fromGame = ports_.gameTextures->ForBoots(unpickedBoots);
  for (std::size_t k = 0; k < unpicked.size(); ++k)
    if (fromGame[k].picture)
      view_.DrawGameTexture(unpicked[k], fromGame[k].picture, InGameTooltip(fromGame[k].package));
}

std::vector<std::string> Workspace::AskForPictures() {
  return ports_.dialogs.OpenFiles("Open File", {{"PNG or BMP file (*.png;*.bmp)", "*.png;*.bmp"},
                                                {"Boot package (*.fsh)", "*.fsh"}});
}

bool Workspace::RightSize(const Picture& picture) const {
  return picture.width == textureWidth_ && picture.height == textureHeight_;
}

std::string Workspace::BootOfSlot(int slot) const {
  return slot < 0 || slot >= kSlotCount ? std::string() : labels_[static_cast<std::size_t>(slot)];
}

void Workspace::Tell(const std::string& text, MessageIcon icon) {
  ports_.dialogs.Message(text, icon, MessageButtons::Ok);
}

void Workspace::Refuse(const std::string& what, const std::string& text) {
  if (ports_.log) ports_.log(what, text);
  Tell(text);
}

bool Workspace::HasTexture(const std::string& boot) const {
  return !boot.empty() && ports_.fs.IsPlainFile(files_.TexturePath(boot));
}

Status Workspace::RemoveTexture(const std::string& boot) {
  Status removed = ports_.fs.DeleteFile(files_.TexturePath(boot));
  // The boot may stand in more than one slot, or in none of this page.
  RedrawSlots();
  return removed;
}

void Workspace::OnSlotClick(int slot) {
  // A slot that stands for no boot has no texture file to write.
  const std::string boot = BootOfSlot(slot);
  if (boot.empty()) return;
  const std::string pick = "pick for boot " + boot;
  if (ImportRunning()) {
    Refuse(pick, kImportRunningText);
    return;
  }
  // The open dialog has no owner, so the main window takes clicks while it
  // is open: an import may have begun before the pick comes back.
  const std::vector<std::string> picked = AskForPictures();
  if (picked.empty()) return;
  if (ImportRunning()) {
    Refuse(pick, kImportRunningText);
    return;
  }
  // One file goes to this slot, whatever its name; several by their names.
  if (picked.size() > 1) {
    TakeByName(picked, pick);
  } else {
    // Anything but a package is read as a picture, as the dialog's filter
    // "*.*" typed by hand may bring any file.
    const bool package = KindOfFileName(BaseName(picked[0])) == TextureFileKind::Package;
    LoadFile(slot, boot, picked[0], package ? TextureFileKind::Package : TextureFileKind::Picture, pick);
  }
}

bool Workspace::OnFilesDropped(int slot, const std::vector<std::string>& paths) {
  const std::string boot = BootOfSlot(slot);
  const std::string drop = boot.empty() ? std::string("drop") : "drop on boot " + boot;
  if (ImportRunning()) {
    Refuse(drop, kImportRunningText);
    return false;
  }
  if (boot.empty() || paths.size() != 1 || IsFolder(ports_.fs, paths[0])) return TakeByName(paths, drop);
  // One file on a slot with a boot: that boot's, whatever its name.
  switch (KindOfFileName(BaseName(paths[0]))) {
    case TextureFileKind::Picture: return LoadFile(slot, boot, paths[0], TextureFileKind::Picture, drop);
    case TextureFileKind::Package: return LoadFile(slot, boot, paths[0], TextureFileKind::Package, drop);
    case TextureFileKind::Other: break;
  }
  Refuse(drop + " from " + paths[0], kDropNotPngOrBmpText);
  return false;
}

bool Workspace::TakeByName(const std::vector<std::string>& paths, const std::string& what) {
  std::vector<IntakeItem> items;
  for (const std::string& path : paths) items.push_back({path, std::nullopt});
  const TakenFiles taken = TakeFiles(ports_.fs, files_, items,
                                     {textureWidth_, textureHeight_, bootList_, static_cast<std::size_t>(kMaxNumbersPerAdd)});
  if (taken.files == 0) {
    Refuse(what, kNothingDroppedText);
    return false;
  }
  if (!taken.added.empty()) {
    bootList_.insert(bootList_.end(), taken.added.begin(), taken.added.end());
    view_.SetBootList(bootList_);
  }
  if (!taken.boots.empty()) {
    // The page shows what was taken: it stays where it is when the first
    // boot taken is on it, else it starts at that boot.
    const std::string& first = taken.boots.front();
    int position = selected_;
    bool onPage = false;
    for (int i = 0; position >= 0 && i < kSlotCount; ++i) {
      const std::size_t at = std::size_t(position) + std::size_t(i);
      if (at < bootList_.size() && bootList_[at] == first) onPage = true;
    }
    if (!onPage) position = static_cast<int>(std::find(bootList_.begin(), bootList_.end(), first) - bootList_.begin());
    Select(position);
  } else if (!taken.added.empty()) {
    Select(selected_ < 0 ? 0 : selected_);
  }
  const MessageIcon icon = taken.boots.empty()      ? MessageIcon::Error
                           : taken.refused.empty() ? MessageIcon::Information
                                                   : MessageIcon::Warning;
  const std::string said = TakenFilesText(taken);
  // What was not taken goes to the log, every file with its reason.
  if (!taken.refused.empty() && ports_.log)
    ports_.log(what + " of " + std::to_string(taken.files) + " files", TakenFilesText(taken, taken.refused.size()));
  Tell(said, icon);
  return !taken.boots.empty();
}

std::size_t Workspace::TexturesNotListed() {
  const std::set<std::string> listed(bootList_.begin(), bootList_.end());
  std::size_t count = 0;
  for (const DirEntry& entry : ports_.fs.List(files_.TextureFolder(), "*.png")) {
    if (entry.isFolder) continue;
    // Only the name the import reads: texture\B.png.
    const std::optional<std::string> boot = BootOfTextureName(entry.name);
    if (boot && listed.count(*boot) == 0) ++count;
  }
  return count;
}

bool Workspace::DrawTexture(int slot, const PictureRef& picture) {
  if (!HasTransparency(*picture)) {
    view_.DrawSlot(slot, picture);
    return false;
  }
  view_.DrawTaggedSlot(slot, picture, kNoAlphaTag, kNoAlphaTooltip);
  return true;
}

bool Workspace::LoadFile(int slot, const std::string& boot, const std::string& pickedPath, TextureFileKind kind,
                         const std::string& what) {
  // The dialog's answer may come with blanks around the path.
  const auto b = pickedPath.find_first_not_of(' ');
  const std::string path =
      b == std::string::npos ? std::string() : pickedPath.substr(b, pickedPath.find_last_not_of(' ') - b + 1);
  // One reading of the file is checked, shown and stored, decoded as the
  // packer decodes it: what the slot shows is what the import takes. A
  // picture's refusal says why; a package's names the file.
  std::optional<PictureFile> file;
  if (kind == TextureFileKind::Picture) {
    auto picture = ReadPictureFile(ports_.fs, path);
    if (!picture || !RightSize(*picture->picture)) {
      const Error error = picture ? Error{} : picture.error();
      Refuse(what + " from " + path,
             PictureRefusedText(picture ? PictureRefusal::WrongSize : RefusalOf(error), path, error, textureWidth_,
                                textureHeight_));
      return false;
    }
    file = std::move(*picture);
  } else {
    auto package = ReadBootTexture(ports_.fs, path, kind, textureWidth_, textureHeight_);
    if (!package) {
      Refuse(what + " from " + path, BaseName(path) + ": " + package.error().message);
      return false;
    }
    file = std::move(*package);
  }
  // A texture that was not stored must not look stored: say why and keep
  // the slot as it was.
  if (Status stored = StoreBootTexture(ports_.fs, files_, boot, file->bytes); !stored) {
    Refuse(what + " from " + path, TextureNotSavedText(boot, stored.error()));
    return false;
  }
  view_.ClearSlot(slot);
  if (DrawTexture(slot, file->picture)) Tell(kTransparencyText, MessageIcon::Warning);
  return true;
}

void Workspace::Add() {
  const std::string fromText = view_.FromText(), toText = view_.ToText();
  const auto from = WholeNumberOf(fromText), to = WholeNumberOf(toText);
  if (!from || !to) {
    ports_.dialogs.Message(kEnterNumberText, MessageIcon::Error, MessageButtons::Ok);
    return;
  }
  if (*from <= *to) {
    // The difference taken unsigned cannot overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(*to) - static_cast<std::uint64_t>(*from);
    if (span >= static_cast<std::uint64_t>(kMaxNumbersPerAdd)) {
      ports_.dialogs.Message(kAddLimitText, MessageIcon::Error, MessageButtons::Ok);
      return;
    }
    for (std::int64_t k = *from;; ++k) {
      bootList_.push_back(std::to_string(k));
      if (k == *to) break;
    }
    view_.SetBootList(bootList_);
  }
  Select(0);
}

void Workspace::Reset() {
  bootList_ = DefaultBootNumbers();
  view_.SetBootList(bootList_);
  Select(0);
}

void Workspace::Clear() {
  bootList_.clear();
  selected_ = -1;
  view_.SetBootList(bootList_);
}

}  // namespace tarvex
