// SPDX-License-Identifier: MIT
// What a new machine costs: the time and peak memory of `qvn-machine init` and the size of the
// machine folder it makes (targets: at most 20 ms, 16 MB and 2 MB). Each iteration makes one
// machine in a folder of its own; the counters give the medians and the largest folder. Most of
// init's time is the flushes of its durable writes, which the disk decides: TMPDIR chooses where
// the machines are made (a tmpfs shows the program's own cost). The benchmark reports; it never
// fails on the targets.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"

namespace qvn::bench {
namespace {

// The bytes of the regular files under dir (links and folders count nothing).
double FolderBytes(const std::filesystem::path& dir) {
  std::uintmax_t bytes = 0;
  std::error_code failure;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, failure))
    if (entry.is_regular_file(failure) && !entry.is_symlink(failure))
      bytes += entry.file_size(failure);
  return static_cast<double>(bytes);
}

void MachineInit(benchmark::State& state) {
  const auto folder = NewBenchFolder();
  if (!folder) {
    state.SkipWithError("no folder for the benchmark's machines");
    return;
  }
  const std::vector<std::string> env{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
  std::vector<double> ms, peakKb;
  double largestBytes = 0;
  int made = 0;
  for (auto _ : state) {
    const auto dir = *folder / ("machine-" + std::to_string(made++));
    const TimedRun run = RunTimed({QVN_MACHINE_TOOL, "init", dir.string()}, env);
    if (!run.exitedCleanly) {
      state.SkipWithError("qvn-machine init did not end cleanly");
      break;
    }
    state.SetIterationTime(run.seconds);
    ms.push_back(run.seconds * 1000);
    peakKb.push_back(static_cast<double>(run.peakResidentKb));
    largestBytes = std::max(largestBytes, FolderBytes(dir));
  }
  std::error_code ignored;
  std::filesystem::remove_all(*folder, ignored);
  state.counters["init_ms"] = Median(ms);
  state.counters["peak_rss_kb"] = Median(peakKb);
  state.counters["folder_kb"] = largestBytes / 1024;
  state.counters["target_ms"] = 20;
  state.counters["target_rss_kb"] = 16 * 1024;
  state.counters["target_folder_kb"] = 2 * 1024;
}
BENCHMARK(MachineInit)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
