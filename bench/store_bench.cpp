// gfxpak -p: storing two packages into a 20 MB and a 1 GB archive (sparse
// files with the same table: 500 entries of 16 to 64 KB, then one entry
// that fills the rest). The time must not grow with the archive's size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/bench_inputs.h"
#include "formats/big/big_update.h"
#include "formats/refpack/refpack.h"
#include "package_tools/package_tools.h"
#include "platform/system_files.h"
#include "layout/game_files.h"

namespace {

using namespace tarvex;
namespace fs = std::filesystem;

const fs::path kDir = fs::path(TARVEX_BENCH_DIR) / "store-data";

// The fixed seed gives both archive sizes the same 500 entry sizes, from 16384 to 65535 bytes
// (16384 + 49151), so only the last entry differs.
Bytes ArchiveHead(std::uint64_t size) {
  std::mt19937 rng(5);
  BigTable head;
  for (int i = 0; i < 500; ++i)
    head.entries.push_back({0, 16384 + static_cast<std::uint32_t>(rng() % 49152), "data/model_" + std::to_string(i) + ".o"});
  head.entries.push_back({0, 0, "data/stadium.big"});
  // The filler entry is listed before the table's end is measured, because its name takes room in
  // the table too. Its size can wait, as no entry follows it.
  head.headerLength = static_cast<std::uint32_t>(BigTableEnd(head.entries));
  std::uint64_t at = head.headerLength;
  for (auto& e : head.entries) e.offset = static_cast<std::uint32_t>(at), at += e.size;
  // The last entry reaches exactly to the archive's end. `size` must not be below its offset, as
  // the subtraction is unsigned.
  head.entries.back().size = static_cast<std::uint32_t>(size - head.entries.back().offset);
  head.totalSize = static_cast<std::uint32_t>(size);
  return EncodeBigTable(head);
}

// The archive as it was before any store: its head, then holes.
void Reset(const std::string& path, const Bytes& head, std::uint64_t size) {
  // Opening for reading as well as writing keeps the bytes after the head, but needs the file to
  // exist, so Store creates it first. The temporary stream closes with this statement, before the
  // resize.
  std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
      .write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  fs::resize_file(path, size);
}

void Store(benchmark::State& state, std::uint64_t size) {
  // The shift turns bytes into megabytes: 1 << 30 gives 1024, hence zdata_1024MB.big.
  const std::string archive = (kDir / ("zdata_" + std::to_string(size >> 20) + "MB.big")).string();
  const Bytes head = ArchiveHead(size);
  std::ofstream(archive, std::ios::binary).close();
  Reset(archive, head, size);
  const std::vector<std::string> packages{(kDir / PackageName("175")).string(), (kDir / PackageName("999")).string()};
  for (auto _ : state) {
    // Each pass starts from the table without the two packages, and restoring it is not timed.
    state.PauseTiming();
    Reset(archive, head, size);
    state.ResumeTiming();
    auto plan = StorePackages(SystemFiles(), archive, packages);
    if (!plan.ok()) state.SkipWithError(plan.error().message.c_str());
  }
  fs::remove(archive);
}

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(kDir);
  const Bytes package = *RefPackCompress(bench::DxtPackage());
  (void)SystemFiles().WriteFile((kDir / PackageName("175")).string(), package);
  (void)SystemFiles().WriteFile((kDir / PackageName("999")).string(), package);

  benchmark::RegisterBenchmark("Store2Packages/20MB", Store, std::uint64_t{20} << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("Store2Packages/1GB", Store, std::uint64_t{1} << 30)->Unit(benchmark::kMillisecond)->UseRealTime();

  // Keep the two times for the ratio printed after the run.
  class Reporter : public benchmark::ConsoleReporter {
   public:
    // Both benchmarks report in milliseconds, so the kept times can be divided as they are.
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
      ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
  } reporter;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // UseRealTime adds "/real_time" to the registered names. A benchmark filtered out on the command
  // line reads as 0 here; times of 10 and 12 ms print 1.20.
  const double small = reporter.times["Store2Packages/20MB/real_time"], big = reporter.times["Store2Packages/1GB/real_time"];
  if (small > 0)
    std::printf("\ngfxpak -p time, 1 GB archive / 20 MB archive: %.2f (goal: at most 1.5)\n", big / small);
  return 0;
}
