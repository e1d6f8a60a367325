// Keeping the game's originals before an import and restoring one boot
// must not read or write the archive as a whole: in a 64 MiB zdata_04.big
// of 2035 entries each is to read and write under 1 MiB in all (every file:
// the archive, fifa.fat, the companion file, the originals, the record and
// the log). Keeping runs as at a first import (fifa.fat and the companion
// file kept too) for a boot the archive holds and a new one; the restore
// puts back one boot imported before it (outside the timing) and rebuilds
// fifa.fat. Keeping what an archive update overwrites runs for an import
// of a boot the archive holds and a new one (so the table grows and the
// entries in its way move): the plan from the table, the ranges read and
// their file written. The benchmark prints the fastest run and the bytes
// of the last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_inputs.h"
#include "bench/counting_files.h"
#include "bench/min_time_reporter.h"
#include "formats/big/big_update.h"
#include "formats/fsh/boot_package.h"
#include "formats/refpack/refpack.h"
#include "index/quick_build.h"
#include "index/synthetic_game.h"
#include "recovery/kept_ranges.h"
#include "recovery/originals.h"
#include "platform/system_processes.h"
#include "runs/restore_run.h"
#include "runs/unattended.h"
#include "layout/game_files.h"

namespace tarvex {
namespace {

constexpr std::uint64_t kArchiveSize = 64u << 20;
constexpr int kOtherEntries = 2000, kBoots = 35;
constexpr std::uint64_t kLimit = 1u << 20;

GameFiles g_paths;
Bytes g_imported;  // the package an import stores for boot 175

struct Figures {
  std::uint64_t read = 0, written = 0;
};
Figures g_keep, g_restore, g_ranges;
std::uint64_t g_rangeBytes = 0;

void Fail(benchmark::State& state, const Error& error) { state.SkipWithError(error.message.c_str()); }

void KeepOriginals(benchmark::State& state) {
  bench::CountingFileSystem fs;
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFilesUnder(SystemFiles(), g_paths.OriginalsRoot());
    fs.Reset();
    state.ResumeTiming();
    auto kept = KeepOriginals(fs, g_paths, {PackageName("175"), PackageName("99999")});
    if (!kept) return Fail(state, kept.error());
    if (kept->kept.size() != 1 || !kept->keptIndex) return Fail(state, MakeError("not kept as at a first import"));
    g_keep = {fs.TotalRead(), fs.TotalWritten()};
  }
}

void KeepOverwritten(benchmark::State& state) {
  bench::CountingFileSystem fs;
  const std::vector<BigPackage> packages = {{PackageName("175"), g_imported}, {PackageName("99999"), g_imported}};
  for (auto _ : state) {
    state.PauseTiming();
    DeleteFilesUnder(SystemFiles(), g_paths.KeptRangesFolder());
    fs.Reset();
    state.ResumeTiming();
    auto archive = fs.Open(g_paths.ArchivePath(), OpenMode::ReadOnly);
    if (!archive) return Fail(state, archive.error());
    auto plan = PlanBigUpdate(**archive, packages, kArchiveName);
    if (!plan) return Fail(state, plan.error());
    archive->reset();
    if (plan->moves.empty()) return Fail(state, MakeError("the table did not grow over an entry"));
    auto kept = KeepRangesOfUpdate(fs, g_paths, *plan, {EncodeBigTable(plan->table)}, true);
    if (!kept) return Fail(state, kept.error());
    g_ranges = {fs.TotalRead(), fs.TotalWritten()};
    g_rangeBytes = kept->rangeBytes;
  }
}

// The restore's stages ticked at once, without a window.
class ManualTime final : public Clock {
 public:
  std::uint64_t NowMs() override { return now; }
  std::int64_t UtcSeconds() override { return 0; }
  void SleepMs(unsigned ms) override { now += ms; }
  std::uint64_t now = 0;
};
class NoView final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void SetWindowEnabled(bool) override {}
};

void RestoreOneBoot(benchmark::State& state) {
  bench::CountingFileSystem fs;
  for (auto _ : state) {
    state.PauseTiming();
    // An import of boot 175 before it: kept, stored, indexed.
    if (auto kept = KeepOriginals(fs, g_paths, {PackageName("175")}); !kept) return Fail(state, kept.error());
    auto file = fs.Open(g_paths.ArchivePath(), OpenMode::ReadWrite);
    if (!file) return Fail(state, file.error());
    if (auto stored = UpdateBigArchive(**file, {{PackageName("175"), g_imported}}, kArchiveName); !stored)
      return Fail(state, stored.error());
    file->reset();
    if (auto built = QuickBuild(fs, g_paths.DataFolder(), kArchiveName); !built) return Fail(state, built.error());
    fs.Reset();
    state.ResumeTiming();
    ListedTimers timers;
    ManualTime clock;
    NoView view;
    const std::unique_ptr<Processes> processes = MakeSystemProcesses("");
    AnsweringMessages messages;
    RunDriver driver({fs, *processes, messages, timers, clock}, view, CommandLineSetup(g_paths));
    StartRestore(driver, {"175"});
    RunUntilIdle(driver, timers, clock);
    if (driver.outcome()->error) return Fail(state, MakeError(driver.outcome()->shown));
    g_restore = {fs.TotalRead(), fs.TotalWritten()};
  }
}

void MakeGame(const std::string& root) {
  FileSystem& fs = SystemFiles();
  g_paths = GameFiles::OfGameRoot(root + "/");
  if (!fs.MakeFolders(g_paths.DataFolder()).ok() || !fs.MakeFolders(g_paths.TextureFolder()).ok()) std::abort();
  const Bytes template_ = bench::TemplatePackage();
  const auto pictures = bench::Pictures();
  std::vector<bench::NamedData> packages;
  for (int k = 0; k < kBoots; ++k) {
    Bytes package = template_;
    const auto fsh = ParseFsh(package, "template");
    (void)ReplaceFshPixels(package, fsh->entries[0], pictures[std::size_t(k) % pictures.size()].picture, "template");
    packages.push_back({PackageName(std::to_string(175 + k)), *RefPackCompress(package)});
  }
  g_imported = packages[1].data;
  bench::WriteSparseArchive(g_paths.ArchivePath(), kArchiveSize, kOtherEntries, packages);
  if (!fs.WriteFile(g_paths.IndexPath(), synth::MakeFatIndex({{4, kArchiveName}}, synth::MakeGroup(4, 1))).ok() ||
      !QuickBuild(fs, g_paths.DataFolder(), kArchiveName).ok())
    std::abort();
}

}  // namespace
}  // namespace tarvex

int main(int argc, char** argv) {
  using namespace tarvex;
  benchmark::Initialize(&argc, argv);
  // A game of its own in the build folder, made anew at each run.
  MakeGame(std::string(TARVEX_BENCH_DIR) + "/recovery/FIFA 10");
  benchmark::RegisterBenchmark("Recovery/keep", KeepOriginals)->Unit(benchmark::kMillisecond)->Repetitions(5);
  benchmark::RegisterBenchmark("Recovery/keep_overwritten", KeepOverwritten)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark("Recovery/restore_one", RestoreOneBoot)->Unit(benchmark::kMillisecond)->Repetitions(5);
  bench::MinTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  (void)SystemFiles().DeleteFile(g_paths.ArchivePath());
  if (!reporter.best.count("keep") || !reporter.best.count("restore_one") || !reporter.best.count("keep_overwritten")) {
    std::fprintf(stderr, "recovery benchmark did not run\n");
    return 1;
  }
  std::printf("\nin a %llu MiB archive of %d entries (fastest of 5 repetitions; target: under 1 MiB read and written):\n",
              static_cast<unsigned long long>(kArchiveSize >> 20), kOtherEntries + kBoots);
  const std::pair<const char*, Figures> rows[] = {
      {"keep", g_keep}, {"keep_overwritten", g_ranges}, {"restore_one", g_restore}};
  bool met = true;
  for (const auto& [name, f] : rows) {
    const bool ok = f.read < kLimit && f.written < kLimit;
    met = met && ok;
    std::printf("  %-16s %8.3f ms, %llu bytes read, %llu bytes written %s\n", name, reporter.best[name] * 1e3,
                static_cast<unsigned long long>(f.read), static_cast<unsigned long long>(f.written),
                ok ? "met" : "NOT MET");
  }
  std::printf("  (keep_overwritten: %llu bytes of the archive kept)\n", static_cast<unsigned long long>(g_rangeBytes));
  return met ? 0 : 1;
}
