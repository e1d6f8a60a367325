/*
 * Reads the archive index and works out which of the archives it names can be used.
 * LoadArchiveList walks the slots, takes each name through ReadSlotName and IsPlainFileName, and
 * then probes the archive itself. Trouble with the index ends the load and sets `error`, while
 * trouble with one archive only adds a line to `leftOut` and the walk goes on. ReadFatLayout
 * stands apart from that walk and serves code that needs the bounds of the records.
 */
#include "fatengine/fatindex.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "fatengine/bigtoc.h"

namespace tarvex {

// The backslash is added without a look at the folder's end, so `folder` must come without one.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder + "\\" + name;
}

bool IsPlainFileName(const std::string& name) {
  // Windows drops dots and spaces at the end of a name, so "a.big." would open "a.big" under a
  // second spelling.
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;  // also "." and ".."
  for (char ch : name) {
    // Where char is signed, bytes above 0x7F are negative and would fail the test for control
    // characters, so the comparison needs the unsigned value.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos) return false;
  }
  // Windows opens devices for these names, whatever the extension.
  std::string stem = name.substr(0, name.find('.'));
  // Device names count in any case and before any extension, so "nul.big" and "Nul .big" are both
  // refused.
  for (char& ch : stem) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* device : kDevices)
    if (stem == device) return false;
  // Exactly four characters with a final digit: "com1.big" is refused, "com10.big" is allowed.
  if (stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) &&
      stem[3] >= '0' && stem[3] <= '9')
    return false;
  return true;
}

Result<std::string> ReadSlotName(ByteSpan fat, int slot, const std::string& fatPath) {
  // Slot 2, for example, starts at 12 + 16 * 2 = 44.
  std::size_t start = kFatSlotBase + kFatSlotSize * static_cast<std::size_t>(slot);
  if (start >= fat.size())
    return MakeError(fatPath + ": archive slot " + std::to_string(slot) + " at " +
                     HexOffset(start) + " lies past the end of the file");
  ByteSpan rest = fat.subspan(start, std::min(fat.size() - start, kMaxSlotNameLength));
  // Without a zero byte there are two cases. If the file ended first, the name is an error; if the
  // full 101 bytes were there, all of them are the name.
  auto zero = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  if (zero == rest.end() && rest.size() < kMaxSlotNameLength)
    return MakeError(fatPath + ": the name in archive slot " + std::to_string(slot) + " at " +
                     HexOffset(start) + " runs past the end of the file");
  return std::string(reinterpret_cast<const char*>(rest.data()),
                     static_cast<std::size_t>(zero - rest.begin()));
}

Result<FatLayout> ReadFatLayout(ByteSpan fat, const std::string& fatPath) {
  // The total and the two bytes after it span 1604 to 1608, so the single ok() test after both
  // steps covers everything before the records.
  ByteReader r(fat, kFatTotalOffset);
  FatLayout layout;
  layout.total = r.U16LE();
  r.Skip(2);
  if (!r.ok())
    return MakeError(fatPath + " is cut off: it is " + std::to_string(fat.size()) +
                     " bytes long, records begin at " + std::to_string(kFatRecordsOffset));
  // A total of 3 ends the records at 1608 + 36 = 1644. Only a shorter file is refused; what
  // follows the records is not checked here.
  layout.recordsEnd = kFatRecordsOffset + kFatRecordSize * layout.total;
  if (layout.recordsEnd > fat.size())
    return MakeError(fatPath + " is cut off: its header counts " + std::to_string(layout.total) +
                     " records, which need " + std::to_string(layout.recordsEnd) +
                     " bytes, but the file is " + std::to_string(fat.size()) + " bytes long");
  return layout;
}

std::string ArchiveListItem::Text() const { return name + "-" + std::to_string(count); }

std::size_t ArchiveList::Total() const {
  std::size_t sum = 0;
  for (const auto& item : items) sum += static_cast<std::size_t>(item.count);
  return sum;
}

ArchiveList LoadArchiveList(FileSystem& fs, const std::string& dataFolder) {
  ArchiveList list;
  std::string fatPath = JoinPath(dataFolder, kFatFileName);
  auto fat = fs.ReadFile(fatPath);
  if (!fat) {
    list.error = fat.error().message;
    return list;
  }
  // This limit is 1606, two bytes below what ReadFatLayout needs, so an index can be listed here
  // and still be refused there.
  if (fat->size() < kFatMinLoadSize) {
    list.error = fatPath + " is cut off: it is " + std::to_string(fat->size()) +
                 " bytes long and does not reach the record total at byte 1604";
    return list;
  }
  // The last slot starts at 12 + 16 * 98 = 1580, inside any file that passed the check above, so a
  // name can fail only by running off the end. The items found until then stay in the list.
  for (int slot = kFirstArchiveSlot; slot <= kLastArchiveSlot; ++slot) {
    auto name = ReadSlotName(*fat, slot, fatPath);
    if (!name) {
      list.error = name.error().message;
      return list;
    }
    if (name->empty()) continue;
    std::string slotText = "archive slot " + std::to_string(slot) + " (" + *name + ")";
    // Tested before the path is built, so a name with a folder or drive in it is never opened.
    if (!IsPlainFileName(*name)) {
      list.leftOut.push_back(slotText + ": not a plain file name in the data folder");
      continue;
    }
    std::string path = JoinPath(dataFolder, *name);
    // Only success matters here; the size itself is not used. A failure becomes the reason in
    // `leftOut`.
    auto size = UsableArchiveSize(fs, path);
    if (!size) {
      list.leftOut.push_back(slotText + ": " + size.error().message);
      continue;
    }
    auto head = fs.ReadRange(path, 0, kArchiveProbeSize);
    if (!head) {
      list.leftOut.push_back(slotText + ": " + head.error().message);
      continue;
    }
    auto count = ReadArchiveCount(*head, path);
    if (!count) {
      list.leftOut.push_back(slotText + ": " + count.error().message);
      continue;
    }
    // The slot is stored because empty and left-out slots make an item's place in the list differ
    // from its slot number.
    list.items.push_back({*name, *count, slot});
  }
  list.complete = true;
  return list;
}

}  // namespace tarvex
