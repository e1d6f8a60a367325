// RefPack: our compressor against the npm package qfs-compression on the
// same inputs. The peer runs in node (installed with npm under build/npm on
// first use); its times are measured inside node, without start-up, and
// reported here beside ours. Both sides count processor time, so that other
// work on the machine does not distort the comparison. Both sides decompress the other's output.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/bench_inputs.h"
#include "formats/refpack/refpack.h"

namespace {

using namespace tarvex;
namespace fs = std::filesystem;

// Processor time of this process, as the peer measures its own.
double ProcessorNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

struct Input {
  std::string name;
  Bytes data;
};

struct PeerFigures {
  std::size_t compressed = 0;
  double nsPerOp = 0;
  bool readsOurs = false;
  bool weReadIt = false;
};

std::vector<Input> Inputs() {
  return {{"template-package", bench::TemplatePackage()},
          {"dxt1-package", bench::DxtPackage()},
          {"mixed-1MB", bench::MixedGameData()}};
}

void Ours(benchmark::State& state, const Input* input) {
  Bytes out;
  for (auto _ : state) {
    out = *RefPackCompress(input->data);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->data.size()));
  state.counters["ratio"] = double(out.size()) / double(input->data.size());
}

void Peer(benchmark::State& state, const Input* input, PeerFigures figures) {
  for (auto _ : state) state.SetIterationTime(figures.nsPerOp / 1e9);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input->data.size()));
  state.counters["ratio"] = double(figures.compressed) / double(input->data.size());
}

// Installs the peer if needed and runs it on the inputs; empty when node or
// npm are missing.
std::map<std::string, PeerFigures> RunPeer(const std::vector<Input>& inputs) {
  const fs::path npmDir = TARVEX_NPM_DIR;
  const fs::path dataDir = fs::path(TARVEX_BENCH_DIR) / "refpack-data";
  fs::create_directories(dataDir);
  if (!fs::exists(npmDir / "node_modules" / "qfs-compression" / "index.js")) {
    fs::create_directories(npmDir);
    const std::string install = "npm install --silent --no-audit --no-fund --prefix '" + npmDir.string() +
                                "' qfs-compression@0.2.3 >/dev/null 2>&1";
    if (std::system(install.c_str()) != 0) return {};
  }
  std::string command = "node '" + std::string(TARVEX_SOURCE_DIR) + "/bench/qfs_peer.js' '" + npmDir.string() + "'";
  for (const auto& in : inputs) {
    const fs::path file = dataDir / in.name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(in.data.data()), std::streamsize(in.data.size()));
    const Bytes ours = *RefPackCompress(in.data);
    std::ofstream(file.string() + ".ours", std::ios::binary)
        .write(reinterpret_cast<const char*>(ours.data()), std::streamsize(ours.size()));
    command += " '" + file.string() + "'";
  }
  std::map<std::string, PeerFigures> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string name, readable;
    PeerFigures f;
    fields >> name >> f.compressed >> f.nsPerOp >> readable;
    f.readsOurs = readable == "yes";
    std::ifstream peerFile(dataDir / (name + ".qfs"), std::ios::binary);
    const Bytes peerOut((std::istreambuf_iterator<char>(peerFile)), std::istreambuf_iterator<char>());
    for (const auto& in : inputs) {
      if (in.name != name) continue;
      auto back = RefPackDecompress(peerOut);
      f.weReadIt = back.ok() && *back == in.data;
    }
    out[name] = f;
  }
  pclose(pipe);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Input> inputs = Inputs();
  const auto peer = RunPeer(inputs);
  for (const auto& in : inputs) {
    benchmark::RegisterBenchmark(("RefPack/ours/" + in.name).c_str(), Ours, &in)->Unit(benchmark::kMillisecond);
    if (auto it = peer.find(in.name); it != peer.end())
      benchmark::RegisterBenchmark(("RefPack/qfs-compression/" + in.name).c_str(), Peer, &in, it->second)
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  // Side by side, with the goals: ratio no worse, at least 3x the speed.
  std::printf("\nRefPack, ours vs qfs-compression %s\n", peer.empty() ? "(peer not available: node or npm missing)" : "");
  std::printf("%-18s %10s %10s %10s %10s %12s %12s %8s\n", "input", "bytes", "ours", "peer", "ratio ok", "ours MB/s",
              "peer MB/s", "speedup");
  for (const auto& in : inputs) {
    const Bytes ours = *RefPackCompress(in.data);
    const double startNs = ProcessorNs();
    int runs = 0;
    while (ProcessorNs() - startNs < 3e8 || runs < 3) {
      benchmark::DoNotOptimize(RefPackCompress(in.data));
      ++runs;
    }
    const double ns = (ProcessorNs() - startNs) / runs;
    const double mb = double(in.data.size()) / 1e6;
    auto it = peer.find(in.name);
    if (it == peer.end()) {
      std::printf("%-18s %10zu %10zu %10s %10s %12.1f\n", in.name.c_str(), in.data.size(), ours.size(), "-", "-", mb / (ns / 1e9));
      continue;
    }
    const PeerFigures& p = it->second;
    std::printf("%-18s %10zu %10zu %10zu %10s %12.1f %12.1f %7.1fx%s\n", in.name.c_str(), in.data.size(), ours.size(),
                p.compressed, ours.size() <= p.compressed ? "yes" : "NO", mb / (ns / 1e9), mb / (p.nsPerOp / 1e9), p.nsPerOp / ns,
                p.readsOurs && p.weReadIt ? "" : "  (streams NOT interchangeable)");
  }
  return 0;
}
