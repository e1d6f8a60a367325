// Keeps the fastest repetition of each benchmark, the figure least
// disturbed by other work on the machine, by the last part of its name
// ("QuickBuild/large" is "large").
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tarvex::bench {

class MinTimeReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> best;  // seconds
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = run.run_name.function_name;
      name = name.substr(name.rfind('/') + 1);
      if (!best.count(name) || seconds < best[name]) best[name] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace tarvex::bench
