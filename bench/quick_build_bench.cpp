// The quick build's cost must not grow with the archive's size: it reads
// the header, the table of contents and five bytes of each entry's data,
// never the rest. This benchmark builds the same 8189-entry archive (the
// most a companion file can describe) at about 20 MB and about 1.9 GB as
// sparse files, runs the quick build on each, and prints both times, their
// ratio (target: at most 1.5) and the bytes read from each archive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/counting_files.h"
#include "bench/min_time_reporter.h"
#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "index/archive_scan.h"
#include "platform/system_files.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

constexpr int kEntries = kMaxCompanionEntries;

struct Fixture {
  std::string data;
  std::uint64_t archiveSize = 0;
};

// A data folder with fifa.fat and a sparse zdata_04.big of `size` bytes
// whose 8189 entries are spread evenly over the file.
Fixture MakeFixture(const std::string& root, const char* name, std::uint64_t size) {
  const std::string dir = root + "/" + name;
  if (!SystemFiles().MakeFolders(dir).ok()) std::abort();
  std::vector<BigEntry> rows;
  for (int k = 0; k < kEntries; ++k) rows.push_back({0, 0, "boots/t20__" + std::to_string(k) + ".fsh"});
  std::size_t tocEnd = synth::MakeArchiveHead(rows, 0).size();
  std::uint64_t stride = (size - tocEnd) / kEntries;
  for (int k = 0; k < kEntries; ++k) {
    rows[static_cast<std::size_t>(k)].offset = static_cast<std::uint32_t>(tocEnd + stride * static_cast<std::uint64_t>(k));
    rows[static_cast<std::size_t>(k)].size = static_cast<std::uint32_t>(std::min<std::uint64_t>(stride, 0xFFFFFF));
  }
  Bytes head = synth::MakeArchiveHead(rows, static_cast<std::uint32_t>(size));
  // The head and five bytes of each entry, written into a file that is
  // otherwise a hole.
  const std::string archive = dir + "/" + std::string(kArchiveName);
  FileSystem& fs = SystemFiles();
  if (!fs.WriteFile(archive, head).ok()) std::abort();
  std::filesystem::resize_file(archive, size);
  auto file = fs.Open(archive, OpenMode::ReadWrite);
  if (!file) std::abort();
  for (int k = 0; k < kEntries; ++k) {
    Bytes start = k % 2 ? synth::RefPackData(0x20000u + static_cast<std::uint32_t>(k), 5) : Bytes{1, 2, 3, 4, 5};
    if (!(*file)->WriteAt(rows[static_cast<std::size_t>(k)].offset, start).ok()) std::abort();
  }
  file->reset();

  Bytes fat = synth::MakeFatIndex({{1, kArchiveName}}, synth::MakeGroup(1, kEntries));
  if (!fs.WriteFile(dir + "/" + kIndexName, fat).ok()) std::abort();
  return {dir, size};
}

std::string g_root;
std::map<std::string, Fixture> g_fixtures;
std::map<std::string, std::uint64_t> g_bytesPerBuild;

void QuickBuildOf(benchmark::State& state, const std::string& which) {
  const Fixture& f = g_fixtures.at(which);
  bench::CountingFileSystem fs;
  std::uint64_t builds = 0;
  for (auto _ : state) {
    auto built = QuickBuild(fs, f.data, kArchiveName);
    if (!built) {
      state.SkipWithError(built.error().message.c_str());
      break;
    }
    ++builds;
  }
  std::uint64_t archiveBytes = fs.bytesRead[f.data + "\\zdata_04.big"];
  if (builds) g_bytesPerBuild[which] = archiveBytes / builds;
  state.counters["archive_bytes_read"] = builds ? static_cast<double>(archiveBytes / builds) : 0;
  state.counters["archive_MB"] = static_cast<double>(f.archiveSize) / 1e6;
}


}  // namespace
}  // namespace tarvex

int main(int argc, char** argv) {
  using namespace tarvex;
  benchmark::Initialize(&argc, argv);
  // Archives of its own in the build folder, made anew at each run.
  g_root = std::string(TARVEX_BENCH_DIR) + "/quick-build";
  g_fixtures["small"] = MakeFixture(g_root, "small", 20'000'000);
  g_fixtures["large"] = MakeFixture(g_root, "large", 1'900'000'000);
  for (const char* which : {"small", "large"})
    benchmark::RegisterBenchmark((std::string("QuickBuild/") + which).c_str(),
                                 [w = std::string(which)](benchmark::State& s) { QuickBuildOf(s, w); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5);
  bench::MinTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  DeleteFilesUnder(SystemFiles(), g_root);

  if (!reporter.best.count("small") || !reporter.best.count("large")) {
    std::fprintf(stderr, "quick build benchmark did not run both sizes\n");
    return 1;
  }
  double small = reporter.best["small"], large = reporter.best["large"];
  double ratio = large / small;
  std::printf("\nquick build of an 8189-entry archive (fastest of 5 repetitions):\n");
  std::printf("  %7.1f MB archive: %8.3f ms, %llu bytes read from the archive\n",
              static_cast<double>(g_fixtures["small"].archiveSize) / 1e6, small * 1e3,
              static_cast<unsigned long long>(g_bytesPerBuild["small"]));
  std::printf("  %7.1f MB archive: %8.3f ms, %llu bytes read from the archive\n",
              static_cast<double>(g_fixtures["large"].archiveSize) / 1e6, large * 1e3,
              static_cast<unsigned long long>(g_bytesPerBuild["large"]));
  std::printf("  ratio large/small: %.2f (target: at most 1.5) %s\n", ratio, ratio <= 1.5 ? "met" : "NOT MET");
  return 0;
}
