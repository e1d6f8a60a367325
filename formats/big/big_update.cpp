#include "formats/big/big_update.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "formats/big/big_archive.h"

namespace tarvex {
namespace {

constexpr std::uint32_t kMaxHeaderLength = 64u << 20;  // far beyond 32767 entries of 111 bytes
constexpr std::size_t kCopyChunk = 1u << 20;
constexpr std::uint64_t kTableSlack = 2048;
// Archives of these kinds have the same header and table.
constexpr const char* kBigKinds[] = {"BIGF", "BIG4", "BIGH"};

// Free space of the file that no entry and no table uses, handed out first
// fit; what does not fit goes to the end of the file.
class SpaceAllocator {
 public:
  SpaceAllocator(std::uint64_t reserved, const std::vector<BigEntry>& entries, std::uint64_t fileSize) : end_(fileSize) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> used;
    used.emplace_back(0, reserved);
    for (const auto& e : entries)
      if (e.size) used.emplace_back(e.offset, std::uint64_t{e.offset} + e.size);
    std::sort(used.begin(), used.end());
    std::uint64_t at = 0;
    for (const auto& [from, to] : used) {
      if (from > at) gaps_.emplace_back(at, from);
      at = std::max(at, to);
    }
    if (at > end_) end_ = at;
    else if (at < end_) gaps_.emplace_back(at, end_);
  }

  std::uint64_t Take(std::uint64_t size) {
    for (auto& [from, to] : gaps_) {
      if (to - from >= size) {
        const std::uint64_t at = from;
        from += size;
        return at;
      }
    }
    const std::uint64_t at = end_;
    end_ += size;
    return at;
  }

  std::uint64_t end() const { return end_; }

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps_;
  std::uint64_t end_;
};

Status CheckName(const std::string& name, const std::string& what) {
  if (name.empty() || name.size() > kBigMaxNameLength || name.find('\0') != std::string::npos)
    return MakeError(what + ": the entry name \"" + name + "\" must be 1 to " + std::to_string(kBigMaxNameLength) +
                     " characters long");
  return {};
}

}  // namespace

Result<std::uint32_t> BigHeaderLength(ByteSpan first16, std::uint64_t fileSize, const std::string& what) {
  ByteReader r(first16);
  ByteSpan magic = r.Take(4);
  r.Skip(8);
  const std::uint32_t headerLength = r.U32BE();
  if (!r.ok() || fileSize < kBigHeaderBytes) return MakeError(what + ": too short for a BIG archive header");
  if (std::none_of(std::begin(kBigKinds), std::end(kBigKinds),
                   [&](const char* kind) { return std::memcmp(magic.data(), kind, 4) == 0; }))
    return MakeError(what + ": not a BIG archive (its header begins with neither BIGF, BIG4 nor BIGH)");
  if (headerLength < kBigHeaderBytes || headerLength > fileSize || headerLength > kMaxHeaderLength)
    return MakeError(what + ": header length " + std::to_string(headerLength) + " does not fit the file of " +
                     std::to_string(fileSize) + " bytes");
  return headerLength;
}

Result<BigHead> ParseBigHead(ByteSpan head, std::uint64_t fileSize, const std::string& what) {
  auto length = BigHeaderLength(head.first(std::min<std::size_t>(head.size(), kBigHeaderBytes)), fileSize, what);
  if (!length) return length.error();
  if (head.size() < *length) return MakeError(what + ": table cut short");
  if (fileSize >= kBigSizeLimit) return MakeError(what + ": archives of 2 GiB or more are not supported");
  ByteReader r(head.first(*length));
  BigHead out;
  ByteSpan kind = r.Take(4);
  out.kind.assign(kind.begin(), kind.end());
  out.totalSize = r.U32LE();
  const std::uint32_t count = r.U32BE();
  out.headerLength = r.U32BE();
  if (count > kBigMaxEntries) return MakeError(what + ": " + std::to_string(count) + " entries, more than 32767");
  // Each entry takes at least 9 bytes (an empty name is read as it is
  // stored), so the count is capped by the table.
  if (count > (*length - kBigHeaderBytes) / 9)
    return MakeError(what + ": " + std::to_string(count) + " entries cannot fit in a table of " +
                     std::to_string(*length - kBigHeaderBytes) + " bytes");
  // The table as the engine walks it, within the header length.
  auto walked = WalkToc(head.first(*length), static_cast<int>(count), what);
  if (!walked) return walked.error();
  out.entries.reserve(count);
  for (const auto& t : *walked) {
    BigEntry e{t.dataOffset, t.dataSize, t.name};
    if (e.size != 0 && (e.offset < *length || e.offset > fileSize || fileSize - e.offset < e.size))
      return MakeError(what + ": entry " + std::to_string(t.tocIndex) + " (\"" + e.name + "\") data at " + HexOffset(e.offset) +
                       " size " + std::to_string(e.size) + " lies outside the data area (file " + std::to_string(fileSize) +
                       " bytes)");
    out.entries.push_back(std::move(e));
  }
  return out;
}

std::uint64_t BigTableEnd(const std::vector<BigEntry>& entries) {
  std::uint64_t end = kBigHeaderBytes;
  for (const auto& e : entries) end += 8 + e.name.size() + 1;
  return end;
}

Bytes EncodeBigHead(const BigHead& head) {
  Bytes out(kBigHeaderBytes);
  std::memcpy(out.data(), head.kind.size() == 4 ? head.kind.data() : "BIGF", 4);
  // The total size goes in little-endian, as public descriptions of the
  // format give it; other tools write it big-endian. Readers, ours too,
  // never rely on it.
  StoreU32LE(&out[4], head.totalSize);
  StoreU32BE(&out[8], static_cast<std::uint32_t>(head.entries.size()));
  StoreU32BE(&out[12], head.headerLength);
  for (const auto& e : head.entries) {
    const std::size_t at = out.size();
    out.resize(at + 8);
    StoreU32BE(&out[at], e.offset);
    StoreU32BE(&out[at + 4], e.size);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
  }
  out.resize(std::max<std::size_t>(out.size(), head.headerLength));
  return out;
}

Result<BigPlan> PlanBigUpdate(const BigHead& head, std::uint64_t fileSize, const std::vector<BigPackage>& packages,
                              const std::string& what) {
  BigPlan plan;
  plan.head = head;
  auto& entries = plan.head.entries;

  // Which table position each package goes to; a name given twice takes the
  // last one's data.
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < entries.size(); ++i) position.emplace(entries[i].name, i);
  std::map<std::size_t, std::size_t> packageAt;  // table position -> package
  for (std::size_t p = 0; p < packages.size(); ++p) {
    if (auto s = CheckName(packages[p].name, what); !s) return s.error();
    if (packages[p].data.size() >= kBigSizeLimit) return MakeError(what + ": " + packages[p].name + " is too large");
    auto [it, isNew] = position.emplace(packages[p].name, entries.size());
    if (isNew) {
      entries.push_back({0, 0, packages[p].name});
      ++plan.added;
    } else if (!packageAt.count(it->second) && it->second < head.entries.size()) {
      ++plan.replaced;
    }
    packageAt[it->second] = p;
  }
  if (entries.size() > kBigMaxEntries)
    return MakeError(what + ": " + std::to_string(entries.size()) + " entries would be more than 32767");

  // A table that outgrows its space takes up to the next 2 KiB boundary, so
  // that the next few imports add names without moving data again; the
  // extra space ends where the first data that stays in place begins.
  const std::uint64_t tableEnd = BigTableEnd(entries);
  std::uint64_t reserved = head.headerLength;
  if (tableEnd > head.headerLength) {
    reserved = (tableEnd + kTableSlack - 1) / kTableSlack * kTableSlack;
    for (std::size_t i = 0; i < head.entries.size(); ++i) {
      const BigEntry& e = head.entries[i];
      if (e.size != 0 && e.offset >= tableEnd && !packageAt.count(i)) reserved = std::min<std::uint64_t>(reserved, e.offset);
    }
  }
  SpaceAllocator space(reserved, head.entries, fileSize);

  for (std::size_t i = 0; i < head.entries.size(); ++i) {
    const BigEntry& old = head.entries[i];
    if (old.size == 0 || old.offset >= reserved || packageAt.count(i)) continue;
    const std::uint64_t to = space.Take(old.size);
    plan.moves.push_back({old.offset, static_cast<std::uint32_t>(to), old.size});
    entries[i].offset = static_cast<std::uint32_t>(to);
  }
  for (const auto& [index, p] : packageAt) {
    const auto size = static_cast<std::uint32_t>(packages[p].data.size());
    const std::uint64_t to = size ? space.Take(size) : 0;
    if (size) plan.places.push_back({p, static_cast<std::uint32_t>(to)});
    entries[index].offset = static_cast<std::uint32_t>(to);
    entries[index].size = size;
  }
  if (space.end() >= kBigSizeLimit) return MakeError(what + ": the archive would reach 2 GiB");
  plan.fileSize = space.end();
  // An empty entry has no data, but other readers refuse one whose offset
  // lies in the header or past the end: it points at the data area's start.
  for (auto& e : entries)
    if (e.size == 0 && (e.offset < reserved || e.offset > plan.fileSize)) e.offset = static_cast<std::uint32_t>(reserved);
  plan.head.headerLength = static_cast<std::uint32_t>(reserved);
  plan.head.totalSize = static_cast<std::uint32_t>(plan.fileSize);
  return plan;
}

Result<BigHead> ReadBigHead(RandomAccessFile& file, const std::string& what) {
  auto size = file.Size();
  if (!size) return size.error();
  std::uint8_t first[kBigHeaderBytes] = {};
  if (*size >= kBigHeaderBytes) {
    if (auto s = file.ReadAt(0, first); !s) return s.error();
  }
  auto length = BigHeaderLength(ByteSpan(first, *size >= kBigHeaderBytes ? kBigHeaderBytes : 0), *size, what);
  if (!length) return length.error();
  Bytes head(*length);
  if (auto s = file.ReadAt(0, head); !s) return s.error();
  return ParseBigHead(head, *size, what);
}

Result<BigHead> ReadBigHead(FileSystem& fs, const std::string& path) {
  auto size = fs.FileSize(path);
  if (!size) return size.error();
  auto first = fs.ReadRange(path, 0, kBigHeaderBytes);
  if (!first) return first.error();
  auto length = BigHeaderLength(*first, *size, path);
  if (!length) return length.error();
  auto head = fs.ReadRange(path, 0, *length);
  if (!head) return head.error();
  return ParseBigHead(*head, *size, path);
}

Result<BigPlan> UpdateBigArchive(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what) {
  auto head = ReadBigHead(file, what);
  if (!head) return head.error();
  auto size = file.Size();
  if (!size) return size.error();
  auto plan = PlanBigUpdate(*head, *size, packages, what);
  if (!plan) return plan.error();

  // 1. Data, into space the current table does not use.
  Bytes buffer;
  for (const auto& m : plan->moves) {
    for (std::uint32_t done = 0; done < m.size;) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kCopyChunk, m.size - done));
      buffer.resize(n);
      if (auto s = file.ReadAt(m.from + done, buffer); !s) return s.error();
      if (auto s = file.WriteAt(m.to + done, buffer); !s) return s.error();
      done += n;
    }
  }
  for (const auto& p : plan->places)
    if (auto s = file.WriteAt(p.to, packages[p.package].data); !s) return s.error();
  if (auto s = file.Flush(); !s) return s.error();

  // 2. Header and table in one write from offset 0: the commit point.
  Bytes encoded = EncodeBigHead(plan->head);
  if (auto s = file.WriteAt(0, encoded); !s) return s.error();
  if (auto s = file.Flush(); !s) return s.error();
  return plan;
}

}  // namespace tarvex
