#include "workspace/workspace.h"

#include <charconv>
#include <optional>

#include "base/message_text.h"
#include "base/path_text.h"
#include "base/text_match.h"
#include "formats/pictures/picture_codec.h"

namespace tarvex {

namespace {

// A whole number written as an optional "-" and decimal digits, nothing
// else; anything else (":", ";", "-", "1-2", blanks, too many digits) is no
// number.
std::optional<std::int64_t> WholeNumber(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  const char* digits = (first != last && *first == '-') ? first + 1 : first;
  if (digits == last) return std::nullopt;
  for (const char* p = digits; p != last; ++p)
    if (*p < '0' || *p > '9') return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace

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

std::string DimensionText(int width, int height) {
  return "The dimension must be " + std::to_string(width) + "x" + std::to_string(height);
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

void Workspace::RedrawSlots() {
  // Before the first page the slots stand for no boot.
  if (pageShown_) DrawSlots(false);
}

void Workspace::DrawSlots(bool withLabels) {
  // Slots whose boot has no texture file, for the game's own textures.
  std::vector<int> unpicked;
  std::vector<std::string> unpickedBoots;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::string& boot = labels_[static_cast<std::size_t>(i)];
    view_.ClearSlot(i);
    // A slot past the end of the list has no texture file.
    if (!boot.empty()) {
      const std::string texture = files_.TexturePath(boot);
      if (auto file = ReadPictureFile(ports_.fs, texture)) {
        DrawTexture(i, file->picture);
      } else if (!ports_.fs.FileSize(texture)) {
        unpicked.push_back(i);
        unpickedBoots.push_back(boot);
      }
    }
    if (withLabels) view_.SetSlotLabel(i, boot);
  }
  if (!ports_.gameTextures || unpicked.empty()) return;
  const std::vector<GameTexture> inGame = ports_.gameTextures->ForBoots(unpickedBoots);
  for (std::size_t k = 0; k < unpicked.size(); ++k)
    if (inGame[k].picture) view_.DrawGameTexture(unpicked[k], inGame[k].picture, InGameTooltip(inGame[k].package));
}

std::optional<std::string> Workspace::AskForPicture() {
  return ports_.dialogs.OpenFile("Open File", "PNG or BMP file (*.png;*.bmp)", "*.png;*.bmp");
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
  auto picked = AskForPicture();
  if (!picked) return;
  if (ImportRunning()) {
    Refuse(pick, kImportRunningText);
    return;
  }
  LoadPicked(slot, boot, *picked, pick);
}

bool Workspace::OnFilesDropped(int slot, const std::vector<std::string>& paths) {
  const std::string boot = BootOfSlot(slot);
  const std::string drop = boot.empty() ? std::string("drop") : "drop on boot " + boot;
  if (ImportRunning()) {
    Refuse(drop, kImportRunningText);
    return false;
  }
  if (boot.empty()) {
    Refuse(drop, kDropNotOnSlotText);
    return false;
  }
  if (paths.size() != 1) {
    Refuse(drop, kDropSeveralFilesText);
    return false;
  }
  // What the open dialog offers: PNG or BMP files by their names.
  const std::string name = AnsiLowerText(paths[0]);
  if (!name.ends_with(".png") && !name.ends_with(".bmp")) {
    Refuse(drop, kDropNotPngOrBmpText);
    return false;
  }
  LoadPicked(slot, boot, paths[0], drop);
  return true;
}

bool Workspace::DrawTexture(int slot, const PictureRef& picture) {
  if (!HasTransparency(*picture)) {
    view_.DrawSlot(slot, picture);
    return false;
  }
  view_.DrawTaggedSlot(slot, picture, kNoAlphaTag, kNoAlphaTooltip);
  return true;
}

void Workspace::LoadPicked(int slot, const std::string& boot, const std::string& pickedPath, const std::string& what) {
  // The dialog's answer may come with blanks around the path.
  const auto b = pickedPath.find_first_not_of(' ');
  const std::string path =
      b == std::string::npos ? std::string() : pickedPath.substr(b, pickedPath.find_last_not_of(' ') - b + 1);
  // One reading of the file is checked, shown and stored, decoded as the
  // packer decodes it: what the slot shows is what the import takes.
  auto file = ReadPictureFile(ports_.fs, path);
  if (!file || !RightSize(*file->picture)) {
    const Error error = file ? Error{} : file.error();
    Refuse(what + " from " + path,
           PictureRefusedText(file ? PictureRefusal::WrongSize : RefusalOf(error), path, error, textureWidth_,
                              textureHeight_));
    return;
  }
  // The texture is a plain file whatever the picked file's attributes: a
  // read-only one would refuse the next pick, a hidden one the import.
  // Written whole beside it first, so a failed write keeps the old one.
  const std::string texture = files_.TexturePath(boot);
  Status stored = ports_.fs.MakePlainFile(texture);
  if (stored) stored = ReplaceFile(ports_.fs, texture, file->bytes);
  // A texture that was not stored must not look stored: say why and keep
  // the slot as it was.
  if (!stored) {
    Refuse(what + " from " + path, TextureNotSavedText(boot, stored.error()));
    return;
  }
  view_.ClearSlot(slot);
  if (DrawTexture(slot, file->picture)) Tell(kTransparencyText, MessageIcon::Warning);
}

void Workspace::Add() {
  const std::string fromText = view_.FromText(), toText = view_.ToText();
  const auto from = WholeNumber(fromText), to = WholeNumber(toText);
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
