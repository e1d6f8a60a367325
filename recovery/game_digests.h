// The digests of the game's files as the first import found them, kept
// beside the originals (GameFiles::FirstImportDigestsPath): what a roll back
// to before the first import is compared with before it says the files
// are as they were. The archive is read whole, in slices, so that a run on
// the window's timers can take it a tick at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/sha256.h"
#include "layout/game_files.h"
#include "platform/files.h"

namespace tarvex {

struct GameDigests {
  std::uint64_t archiveSize = 0;
  Sha256Digest archive{};
  // None: the file was not there.
  std::optional<Sha256Digest> index, indexBackup, companion;
  // The run whose kept ranges the first import kept first (000001.ranges:
  // 1); 0 when it kept none (its archive tool could not read a package, or
  // the originals were kept by hand with tarvex-cli keep).
  int firstRanges = 0;
  bool operator==(const GameDigests&) const = default;
};

// "zdata_04.big SIZE SHA256", then "fifa.fat SHA256", "fifa.fat.bak
// SHA256" and "zdata_04.bh SHA256" ("-" for a file that was not there),
// a line each; then "ranges RUN" when firstRanges is not 0.
std::string EncodeGameDigests(const GameDigests& digests);
// Fails, saying which line, for any other text.
Result<GameDigests> ParseGameDigests(std::string_view text);

Status WriteGameDigests(FileSystem& fs, const GameFiles& paths, const GameDigests& digests);
// NotFound when none were kept.
Result<GameDigests> ReadGameDigests(FileSystem& fs, const GameFiles& paths);

// The digest of one file, read a slice at a time.
class SlicedDigest {
 public:
  // Opens the file; fails when it cannot be read.
  static Result<SlicedDigest> Open(FileSystem& fs, const std::string& path);
  // Reads up to `bytes` more; true when the whole file is read.
  Result<bool> Step(std::uint64_t bytes);
  bool done() const { return read_ == size_; }
  std::uint64_t size() const { return size_; }
  // Once done.
  Sha256Digest Finish() { return sha_.Finish(); }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  std::string path_;
  std::uint64_t size_ = 0, read_ = 0;
  Sha256 sha_;
};

// The digests of the game's files as they are now, the archive's given
// (read in slices by the caller); the small files are read whole.
Result<GameDigests> DigestsWith(FileSystem& fs, const GameFiles& paths, std::uint64_t archiveSize,
                                const Sha256Digest& archive);
// All at once, the archive too: where no window waits (the repair at
// start-up).
Result<GameDigests> DigestGameFiles(FileSystem& fs, const GameFiles& paths);

// The names of the game's files whose digests differ, in the order
// zdata_04.big, fifa.fat, fifa.fat.bak, zdata_04.bh.
std::vector<std::string> DifferingFiles(const GameDigests& then, const GameDigests& now);

}  // namespace tarvex
