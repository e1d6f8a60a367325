/*
 * Takes SHA-256 digests of the archive and the small files around it, keeps them as a short text,
 * reads that text back and names the files that differ between two sets. The table kSmallFiles
 * drives the encoder, the parser, the digesting and the comparison, so the four agree on files and
 * order. The archive goes through SlicedDigest: Open, Step until it returns true, then Finish.
 * That digest is handed to DigestsWith, which adds the small files; DigestGameFiles does the whole
 * chain in one call.
 */
#include "recovery/game_digests.h"

#include <algorithm>
#include <charconv>

#include "base/path_text.h"

namespace tarvex {

namespace {

// The most one read takes, 1 MiB; it bounds the buffer in Step however much the caller asks for.
constexpr std::uint64_t kWholeSlice = std::uint64_t{1} << 20;
constexpr const char* kRangesOpening = "ranges ";

// The number must fill the text: for "12x" from_chars stops at the "x", short of the end, and the
// read fails. A number past 64 bits fails through `ec`.
bool ReadSize(std::string_view text, std::uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && at == end && !text.empty();
}

bool ReadDigest(std::string_view text, Sha256Digest& out) {
  const auto digest = Sha256FromText(text);
  if (digest) out = *digest;
  return digest.has_value();
}

std::string DigestOrDash(const std::optional<Sha256Digest>& d) { return d ? Sha256Text(*d) : "-"; }

// The small files' digests, in the order of the digests file.
struct SmallFile {
  const char* name;
  // A pointer to the member, so that one loop can reach each file's field as d.*f.digest.
  std::optional<Sha256Digest> GameDigests::*digest;
};
// The order is part of the file format: the parser expects entry i on line i + 1, after the
// archive's line. Moving or adding an entry makes files already written unreadable.
constexpr SmallFile kSmallFiles[] = {{kIndexName, &GameDigests::index},
                                     {kIndexBackupName, &GameDigests::indexBackup},
                                     {kCompanionName, &GameDigests::companion}};

std::string PathOf(const GameFiles& paths, const SmallFile& f) { return JoinPath(paths.DataFolder(), f.name); }

}  // namespace

std::string EncodeGameDigests(const GameDigests& d) {
  std::string text = std::string(kArchiveName) + " " + std::to_string(d.archiveSize) + " " + Sha256Text(d.archive) + "\r\n";
  for (const SmallFile& f : kSmallFiles) text += std::string(f.name) + " " + DigestOrDash(d.*f.digest) + "\r\n";
  // A 0 gets no line, and the parser leaves the field at 0 when the line is missing.
  if (d.firstRanges > 0) text += std::string(kRangesOpening) + std::to_string(d.firstRanges) + "\r\n";
  return text;
}

Result<GameDigests> ParseGameDigests(std::string_view text) {
  std::vector<std::string_view> lines;
  // A line break at the end starts no further line, but an empty line in between counts as one and
  // fails below.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // `n` counts from 0 and the message from 1. For a wrong number of lines it names the one after
  // the last.
  const auto bad = [](std::size_t n) {
    return MakeError(ErrorKind::Malformed, "the digests of the first import: line " + std::to_string(n + 1) +
                                               " does not read");
  };
  // Without the ranges line: written before the first import's run was
  // noted, or with none kept.
  if (lines.size() != 1 + std::size(kSmallFiles) && lines.size() != 2 + std::size(kSmallFiles))
    return bad(lines.size());
  GameDigests d;
  const std::string archiveOpening = std::string(kArchiveName) + " ";
  std::string_view first = lines[0];
  if (!first.starts_with(archiveOpening)) return bad(0);
  first.remove_prefix(archiveOpening.size());
  const std::size_t space = first.find(' ');
  if (space == std::string_view::npos || !ReadSize(first.substr(0, space), d.archiveSize) ||
      !ReadDigest(first.substr(space + 1), d.archive))
    return bad(0);
  for (std::size_t i = 0; i < std::size(kSmallFiles); ++i) {
    std::string_view line = lines[i + 1];
    const std::string opening = std::string(kSmallFiles[i].name) + " ";
    if (!line.starts_with(opening)) return bad(i + 1);
    line.remove_prefix(opening.size());
    // The optional stays empty, which stands for a file that was not there.
    if (line == "-") continue;
    Sha256Digest digest{};
    if (!ReadDigest(line, digest)) return bad(i + 1);
    d.*kSmallFiles[i].digest = digest;
  }
  if (lines.size() == 2 + std::size(kSmallFiles)) {
    std::string_view line = lines.back();
    std::uint64_t run = 0;
    if (!line.starts_with(kRangesOpening)) return bad(lines.size() - 1);
    line.remove_prefix(std::string_view(kRangesOpening).size());
    // The upper bound also makes the cast to int below lossless.
    if (!ReadSize(line, run) || run == 0 || run > 999999) return bad(lines.size() - 1);
    d.firstRanges = static_cast<int>(run);
  }
  return d;
}

Status WriteGameDigests(FileSystem& fs, const GameFiles& paths, const GameDigests& digests) {
  if (Status s = fs.MakeFolders(paths.OriginalsRoot()); !s) return s;
  const std::string text = EncodeGameDigests(digests);
  return ReplaceFile(fs, paths.FirstImportDigestsPath(),
                     ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result<GameDigests> ReadGameDigests(FileSystem& fs, const GameFiles& paths) {
  auto data = fs.ReadFile(paths.FirstImportDigestsPath());
  if (!data) return data.error();
  return ParseGameDigests(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

Result<SlicedDigest> SlicedDigest::Open(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenMode::ReadOnly);
  if (!file) return file.error();
  // Taken once: done() and Step measure against this size, so bytes added to the file later are
  // not read.
  auto size = (*file)->Size();
  if (!size) return size.error();
  SlicedDigest d;
  d.file_ = std::move(*file);
  d.path_ = path;
  d.size_ = *size;
  return d;
}

Result<bool> SlicedDigest::Step(std::uint64_t bytes) {
  Bytes slice;
  // With a file of 2.5 MiB, Step(2 MiB) reads two slices and returns false; the next call reads
  // the last 0.5 MiB and returns true. An empty file is done at once.
  while (bytes > 0 && read_ < size_) {
    const std::uint64_t n = std::min({bytes, size_ - read_, kWholeSlice});
    slice.resize(static_cast<std::size_t>(n));
    if (Status s = file_->ReadAt(read_, slice); !s) return s.error();
    sha_.Add(slice);
    // Moved on only after the read succeeded, so `read_` and `sha_` cover the same bytes when a
    // read fails.
    read_ += n;
    bytes -= n;
  }
  return done();
}

Result<GameDigests> DigestsWith(FileSystem& fs, const GameFiles& paths, std::uint64_t archiveSize,
                                const Sha256Digest& archive) {
  GameDigests d;
  d.archiveSize = archiveSize;
  d.archive = archive;
  for (const SmallFile& f : kSmallFiles) {
    const std::string path = PathOf(paths, f);
    // A missing file is a valid state and leaves its digest empty; one that is there but cannot be
    // read fails the whole call.
    if (!fs.IsPlainFile(path)) continue;
    auto data = fs.ReadFile(path);
    if (!data) return data.error();
    d.*f.digest = Sha256Of(*data);
  }
  return d;
}

Result<GameDigests> DigestGameFiles(FileSystem& fs, const GameFiles& paths) {
  auto archive = SlicedDigest::Open(fs, paths.ArchivePath());
  if (!archive) return archive.error();
  // Asking for the full size finishes the file in this one call, as Finish needs.
  if (auto read = archive->Step(archive->size()); !read) return read.error();
  return DigestsWith(fs, paths, archive->size(), archive->Finish());
}

std::vector<std::string> DifferingFiles(const GameDigests& then, const GameDigests& now) {
  std::vector<std::string> differ;
  if (then.archiveSize != now.archiveSize || then.archive != now.archive) differ.push_back(kArchiveName);
  // Two empty optionals are equal, so a file missing both times does not differ; one that appeared
  // or vanished does.
  for (const SmallFile& f : kSmallFiles)
    if (then.*f.digest != now.*f.digest) differ.push_back(f.name);
  return differ;
}

}  // namespace tarvex
