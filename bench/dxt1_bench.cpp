// DXT1: our encoder (stb_dxt, high quality) against libsquish with cluster
// fit on real-looking 256 x 256 pictures: encoding time, and the PSNR of
// each decoded result against the picture. Goal: within 0.5 dB.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <cmath>
#include <cstdio>

#include "bench/bench_inputs.h"
#include "formats/dxt/dxt.h"

namespace {

using namespace tarvex;

// Takes the mean squared error over red, green and blue, skipping each fourth byte (alpha), and
// sets it against the peak of 255. If every colour byte is off by 5, the error is 25 and the
// result 10 * log10(65025 / 25), about 34.15 dB. Equal pictures give 99, as the division would
// otherwise be by zero. b must be at least as long as a.rgba.
double Psnr(const RgbaImage& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i)
    if (i % 4 != 3) sum += double(a.rgba[i] - b[i]) * (a.rgba[i] - b[i]);
  const double mse = sum / double(a.rgba.size() / 4 * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

double OursPsnr(const RgbaImage& pic) {
  const Bytes blocks = EncodeDxt(pic.rgba.data(), pic.width, pic.height, DxtKind::Dxt1);
  std::vector<std::uint8_t> back(pic.rgba.size());
  DecodeDxt(blocks.data(), pic.width, pic.height, DxtKind::Dxt1, back.data());
  return Psnr(pic, back);
}

// Sizing, encoding and decoding must share these flags, since they set the block format and so the
// buffer's size.
constexpr int kSquishFlags = squish::kDxt1 | squish::kColourClusterFit;

double SquishPsnr(const RgbaImage& pic) {
  std::vector<std::uint8_t> blocks(squish::GetStorageRequirements(pic.width, pic.height, kSquishFlags));
  squish::CompressImage(pic.rgba.data(), pic.width, pic.height, blocks.data(), kSquishFlags);
  std::vector<std::uint8_t> back(pic.rgba.size());
  squish::DecompressImage(back.data(), pic.width, pic.height, blocks.data(), kSquishFlags);
  return Psnr(pic, back);
}

// The PSNR is worked out after the loop, outside the timing.
void Ours(benchmark::State& state, const RgbaImage* pic) {
  for (auto _ : state) benchmark::DoNotOptimize(EncodeDxt(pic->rgba.data(), pic->width, pic->height, 8));
  state.counters["PSNR"] = OursPsnr(*pic);
}

// One output buffer, made before the loop, serves all passes, so its allocation is not timed.
void Squish(benchmark::State& state, const RgbaImage* pic) {
  std::vector<std::uint8_t> blocks(squish::GetStorageRequirements(pic->width, pic->height, kSquishFlags));
  for (auto _ : state) {
    squish::CompressImage(pic->rgba.data(), pic->width, pic->height, blocks.data(), kSquishFlags);
    benchmark::DoNotOptimize(blocks.data());
  }
  state.counters["PSNR"] = SquishPsnr(*pic);
}

}  // namespace

int main(int argc, char** argv) {
  // The registered benchmarks keep pointers to these pictures, so the vector must stay unchanged
  // until they have run.
  static const auto pictures = bench::Pictures();
  for (const auto& p : pictures) {
    benchmark::RegisterBenchmark(("DXT1/ours/" + p.name).c_str(), Ours, &p.picture)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DXT1/squish-cluster-fit/" + p.name).c_str(), Squish, &p.picture)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\nDXT1 PSNR (dB), ours vs libsquish cluster fit; goal: at most 0.5 dB below\n");
  std::printf("%-10s %8s %8s %8s\n", "picture", "ours", "squish", "delta");
  // Encodes each picture afresh, so the table is complete even when a command-line filter leaves
  // benchmarks out.
  for (const auto& p : pictures) {
    const double ours = OursPsnr(p.picture), squish = SquishPsnr(p.picture);
    // With ours at 35.0 and squish at 35.6 the delta prints as -0.60 and the row is marked; the
    // exit code stays 0.
    std::printf("%-10s %8.2f %8.2f %+8.2f%s\n", p.name.c_str(), ours, squish, ours - squish, squish - ours > 0.5 ? "  MISSED" : "");
  }
  return 0;
}
