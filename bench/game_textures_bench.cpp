// The game's own textures in the slots must not hold up the window: a page
// of 35 boots whose packages are all in a 64 MB zdata_04.big is to be ready
// in at most 100 ms. The archive has 2000 other entries and the 35 packages
// (each the template with a real-looking texture, RefPack-compressed)
// spread among them. Each run starts afresh (table not yet read, no page
// before it) and ends with 35 decoded pictures; the benchmark prints the
// fastest run and the bytes it read from the archive.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/bench_inputs.h"
#include "bench/counting_files.h"
#include "bench/min_time_reporter.h"
#include "formats/fsh/boot_package.h"
#include "formats/refpack/refpack.h"
#include "workspace/game_textures.h"
#include "workspace/workspace.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

constexpr std::uint64_t kArchiveSize = 64u << 20;
constexpr int kOtherEntries = 2000;

std::vector<std::string> g_boots;  // the first page of the default list
std::string g_archive;
std::uint64_t g_bytesPerPage = 0;

// The archive: the boots' packages (the template with a real-looking
// texture, RefPack-compressed) among 2000 other entries.
void MakeArchive(const std::string& path) {
  const Bytes template_ = bench::TemplatePackage();
  const auto pictures = bench::Pictures();
  std::vector<bench::NamedData> packages;
  for (std::size_t k = 0; k < g_boots.size(); ++k) {
    Bytes package = template_;
    const auto fsh = ParseFsh(package, "template");
    (void)ReplaceFshPixels(package, fsh->entries[0], pictures[k % pictures.size()].picture, "template");
    packages.push_back({PackageName(g_boots[k]), *RefPackCompress(package)});
  }
  bench::WriteSparseArchive(path, kArchiveSize, kOtherEntries, packages);
}

void PageOfGameTextures(benchmark::State& state) {
  bench::CountingFileSystem fs;
  std::uint64_t pages = 0;
  for (auto _ : state) {
    GameTextures game(fs, g_archive);
    const auto page = game.ForBoots(g_boots);
    for (const auto& texture : page)
      if (!texture.picture) {
        state.SkipWithError(("no texture for " + texture.package).c_str());
        return;
      }
    ++pages;
  }
  g_bytesPerPage = pages ? fs.bytesRead[g_archive] / pages : 0;
  state.counters["archive_bytes_read"] = static_cast<double>(g_bytesPerPage);
}


}  // namespace
}  // namespace tarvex

int main(int argc, char** argv) {
  using namespace tarvex;
  benchmark::Initialize(&argc, argv);
  const std::vector<std::string> list = DefaultBootNumbers();
  g_boots.assign(list.begin(), list.begin() + kSlotCount);
  // An archive of its own in the build folder, made anew at each run.
  const std::string folder = std::string(TARVEX_BENCH_DIR) + "/game-textures";
  if (!SystemFiles().MakeFolders(folder).ok()) return 1;
  g_archive = folder + "/" + kArchiveName;
  MakeArchive(g_archive);
  benchmark::RegisterBenchmark("GameTextures/page_of_35", PageOfGameTextures)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  bench::MinTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  (void)SystemFiles().DeleteFile(g_archive);
  if (!reporter.best.count("page_of_35")) {
    std::fprintf(stderr, "game textures benchmark did not run\n");
    return 1;
  }
  std::printf("\na page of 35 in-game textures from a %llu MiB archive (fastest of 5 repetitions):\n",
              static_cast<unsigned long long>(kArchiveSize >> 20));
  const double best = reporter.best["page_of_35"];
  std::printf("  %8.3f ms, %llu bytes read from the archive (target: at most 100 ms) %s\n", best * 1e3,
              static_cast<unsigned long long>(g_bytesPerPage), best <= 0.1 ? "met" : "NOT MET");
  return 0;
}
