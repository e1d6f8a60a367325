#include "formats/big/big_update.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace tarvex {
namespace {

constexpr std::size_t kCopyChunk = 1u << 20;
constexpr std::uint64_t kTableSlack = 2048;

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
    return MakeError(ErrorKind::OutOfLimits, what + ": the entry name \"" + name + "\" must be 1 to " +
                                                 std::to_string(kBigMaxNameLength) + " characters long");
  return {};
}

}  // namespace

std::uint64_t BigTableEnd(const std::vector<BigEntry>& entries) {
  std::uint64_t end = kBigHeaderBytes;
  for (const auto& e : entries) end += 8 + e.name.size() + 1;
  return end;
}

std::uint64_t BigTableBytes(const BigTable& table) {
  return std::max<std::uint64_t>(BigTableEnd(table.entries), table.headerLength);
}

Bytes EncodeBigTable(const BigTable& table) {
  Bytes out(kBigHeaderBytes);
  std::memcpy(out.data(), table.kind.size() == 4 ? table.kind.data() : "BIGF", 4);
  // The total size goes in little-endian, as public descriptions of the
  // format give it; other tools write it big-endian. Readers, ours too,
  // never rely on it.
  StoreU32LE(&out[4], table.totalSize);
  StoreU32BE(&out[8], static_cast<std::uint32_t>(table.entries.size()));
  StoreU32BE(&out[12], table.headerLength);
  for (const auto& e : table.entries) {
    const std::size_t at = out.size();
    out.resize(at + 8);
    StoreU32BE(&out[at], e.offset);
    StoreU32BE(&out[at + 4], e.size);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
  }
  out.resize(std::max<std::size_t>(out.size(), table.headerLength));
  return out;
}

std::vector<BigPackageSize> SizesOf(const std::vector<BigPackage>& packages) {
  std::vector<BigPackageSize> sizes;
  sizes.reserve(packages.size());
  for (const BigPackage& p : packages) sizes.push_back({p.name, p.data.size()});
  return sizes;
}

Result<BigPlan> PlanBigUpdate(const BigTable& current, std::uint64_t fileSize, const std::vector<BigPackage>& packages,
                              const std::string& what) {
  return PlanBigUpdate(current, fileSize, SizesOf(packages), what);
}

Result<BigPlan> PlanBigUpdate(const BigTable& current, std::uint64_t fileSize,
                              const std::vector<BigPackageSize>& packages, const std::string& what) {
  BigPlan plan;
  plan.table = current;
  auto& entries = plan.table.entries;

  // Which table positions each package goes to: every entry of its exact
  // name, so that no old copy stays for the game to find; a name new to the
  // archive gets one entry at the end. A name given twice takes the last
  // one's data.
  std::map<std::string, std::size_t> addedAt;    // new name -> table position
  std::map<std::size_t, std::size_t> packageAt;  // table position -> package
  for (std::size_t p = 0; p < packages.size(); ++p) {
    if (auto s = CheckName(packages[p].name, what); !s) return s.error();
    if (packages[p].size >= kBigSizeLimit)
      return MakeError(ErrorKind::OutOfLimits, what + ": " + packages[p].name + " is too large");
    std::vector<std::size_t> at = FindEntries(current.entries, packages[p].name);
    if (at.empty()) {
      auto [it, isNew] = addedAt.emplace(packages[p].name, entries.size());
      if (isNew) {
        entries.push_back({0, 0, packages[p].name});
        ++plan.added;
      }
      at.push_back(it->second);
    }
    for (std::size_t i : at) {
      if (!packageAt.count(i) && i < current.entries.size()) ++plan.replaced;
      packageAt[i] = p;
    }
  }
  if (entries.size() > kBigMaxEntries)
    return MakeError(ErrorKind::OutOfLimits, what + ": " + std::to_string(entries.size()) +
                                                 " entries would be more than 32767");

  // A table that outgrows its space takes up to the next 2 KiB boundary, so
  // that the next few imports add names without moving data again; the
  // extra space ends where the first data that stays in place begins.
  const std::uint64_t tableEnd = BigTableEnd(entries);
  std::uint64_t reserved = current.headerLength;
  if (tableEnd > current.headerLength) {
    reserved = (tableEnd + kTableSlack - 1) / kTableSlack * kTableSlack;
    for (std::size_t i = 0; i < current.entries.size(); ++i) {
      const BigEntry& e = current.entries[i];
      if (e.size != 0 && e.offset >= tableEnd && !packageAt.count(i)) reserved = std::min<std::uint64_t>(reserved, e.offset);
    }
  }
  SpaceAllocator space(reserved, current.entries, fileSize);

  for (std::size_t i = 0; i < current.entries.size(); ++i) {
    const BigEntry& old = current.entries[i];
    if (old.size == 0 || old.offset >= reserved || packageAt.count(i)) continue;
    const std::uint64_t to = space.Take(old.size);
    plan.moves.push_back({old.offset, static_cast<std::uint32_t>(to), old.size});
    entries[i].offset = static_cast<std::uint32_t>(to);
  }
  for (const auto& [index, p] : packageAt) {
    const auto size = static_cast<std::uint32_t>(packages[p].size);
    const std::uint64_t to = size ? space.Take(size) : 0;
    if (size) plan.places.push_back({p, static_cast<std::uint32_t>(to), size});
    entries[index].offset = static_cast<std::uint32_t>(to);
    entries[index].size = size;
  }
  if (space.end() >= kBigSizeLimit) return MakeError(ErrorKind::OutOfLimits, what + ": the archive would reach 2 GiB");
  plan.fileSize = space.end();
  // An empty entry has no data, but other readers refuse one whose offset
  // lies in the header or past the end: it points at the data area's start.
  for (auto& e : entries)
    if (e.size == 0 && (e.offset < reserved || e.offset > plan.fileSize)) e.offset = static_cast<std::uint32_t>(reserved);
  plan.table.headerLength = static_cast<std::uint32_t>(reserved);
  plan.table.totalSize = static_cast<std::uint32_t>(plan.fileSize);
  return plan;
}

std::vector<ByteRange> OverwrittenRanges(const BigPlan& plan, std::uint64_t fileSize) {
  std::vector<ByteRange> written;
  written.push_back({0, BigTableBytes(plan.table)});
  for (const auto& m : plan.moves) written.push_back({m.to, m.size});
  for (const auto& p : plan.places) written.push_back({p.to, p.size});
  std::sort(written.begin(), written.end(), [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  std::vector<ByteRange> ranges;
  for (ByteRange r : written) {
    if (r.offset >= fileSize || r.size == 0) continue;
    r.size = std::min(r.size, fileSize - r.offset);
    if (!ranges.empty() && r.offset <= ranges.back().offset + ranges.back().size) {
      ByteRange& last = ranges.back();
      last.size = std::max(last.size, r.offset + r.size - last.offset);
    } else {
      ranges.push_back(r);
    }
  }
  return ranges;
}

Result<BigPlan> PlanBigUpdate(RandomAccessFile& file, const std::vector<BigPackageSize>& packages,
                              const std::string& what) {
  auto size = file.Size();
  if (!size) return size.error();
  BigFile archive(file, what, *size);
  auto table = ReadBigTable(archive);
  if (!table) return table.error();
  return PlanBigUpdate(*table, *size, packages, what);
}

Result<BigPlan> PlanBigUpdate(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what) {
  return PlanBigUpdate(file, SizesOf(packages), what);
}

Result<BigPlan> UpdateBigArchive(RandomAccessFile& file, const std::vector<BigPackage>& packages, const std::string& what) {
  auto plan = PlanBigUpdate(file, packages, what);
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
  Bytes encoded = EncodeBigTable(plan->table);
  if (auto s = file.WriteAt(0, encoded); !s) return s.error();
  if (auto s = file.Flush(); !s) return s.error();
  return plan;
}

Bytes EncodeBigTableWithout(const BigTable& table, const std::vector<std::string>& names) {
  const std::set<std::string> gone(names.begin(), names.end());
  BigTable kept = table;
  kept.entries.clear();
  for (const BigEntry& e : table.entries)
    if (!gone.count(e.name)) kept.entries.push_back(e);
  Bytes encoded = EncodeBigTable(kept);
  encoded.resize(std::max<std::size_t>(encoded.size(), static_cast<std::size_t>(BigTableEnd(table.entries))), 0);
  return encoded;
}

Result<std::vector<std::string>> RemoveBigEntries(RandomAccessFile& file, const std::vector<std::string>& names,
                                                  const std::string& what) {
  auto size = file.Size();
  if (!size) return size.error();
  BigFile archive(file, what, *size);
  auto table = ReadBigTable(archive);
  if (!table) return table.error();
  const std::set<std::string> gone(names.begin(), names.end());
  std::vector<std::string> removed;
  for (const BigEntry& e : table->entries)
    if (gone.count(e.name)) removed.push_back(e.name);
  if (removed.empty()) return removed;
  const Bytes encoded = EncodeBigTableWithout(*table, names);
  if (auto s = file.WriteAt(0, encoded); !s) return s.error();
  if (auto s = file.Flush(); !s) return s.error();
  return removed;
}

}  // namespace tarvex
