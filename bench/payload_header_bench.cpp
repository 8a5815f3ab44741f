// SPDX-License-Identifier: MIT
// Peak memory of a scripted launch to the waiting window whose payload is 200 MB, against the same
// launch with the shipped payload of a few kilobytes. The header check reads only the start of
// the payload, so the two should take the same memory (target: at most 1.1 times). Each iteration
// runs both once; the counters give the medians and their ratio. The benchmark reports; it never
// fails on the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "support/automation_variables.h"

namespace qvn::bench {
namespace {

constexpr std::uintmax_t kLargePayloadBytes = 200u * 1024 * 1024;

// A machine and two copies of the bundle, one with its board-41 payload grown to 200 MB; the
// growth is a hole in the file, so making it costs neither time nor disk.
struct PayloadMachines {
  std::filesystem::path dir;
  bool ready = false;

  PayloadMachines() {
    const auto folder = NewBenchFolder();
    if (!folder) return;
    dir = *folder;
    std::error_code failure;
    for (const char* name : {"small.bnd", "large.bnd"})
      std::filesystem::copy(
          QVN_BUNDLE, dir / name,
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
          failure);
    if (failure) return;
    const std::filesystem::path payload = dir / "large.bnd/Contents/Resources/r41.qvn";
    { std::ofstream(payload, std::ios::binary | std::ios::trunc) << "# Version: 1.23f20\n"; }
    std::filesystem::resize_file(payload, kLargePayloadBytes, failure);
    if (failure) return;
    ready = RunTimed({QVN_MACHINE_TOOL, "init", (dir / "machine").string()}, Env()).exitedCleanly;
  }
  ~PayloadMachines() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  std::vector<std::string> Env() const {
    return {"PATH=/usr/bin:/bin",
            "HOME=" + dir.string(),
            "LC_ALL=C.UTF-8",
            "QVN_MACHINE=" + (dir / "machine").string(),
            EnvEntry(kToolkitVariable, "scripted"),
            EnvEntry(kActionsVariable)};
  }
  std::vector<std::string> Updater(const char* bundle) const {
    return {(dir / bundle / "Contents/Halcyra/qvn-updater").string()};
  }
};

void LargePayloadLaunch(benchmark::State& state) {
  static const PayloadMachines machines;
  if (!machines.ready) {
    state.SkipWithError("the benchmark machine or bundles could not be made");
    return;
  }
  std::vector<double> largeKb, smallKb;
  for (auto _ : state) {
    const TimedRun small = RunTimed(machines.Updater("small.bnd"), machines.Env());
    const TimedRun large = RunTimed(machines.Updater("large.bnd"), machines.Env());
    if (!small.exitedCleanly || !large.exitedCleanly) {
      state.SkipWithError("the updater did not end cleanly");
      return;
    }
    state.SetIterationTime(large.seconds);
    largeKb.push_back(static_cast<double>(large.peakResidentKb));
    smallKb.push_back(static_cast<double>(small.peakResidentKb));
  }
  const double large = Median(largeKb), small = Median(smallKb);
  state.counters["payload_mb"] = static_cast<double>(kLargePayloadBytes) / (1024 * 1024);
  state.counters["large_rss_kb"] = large;
  state.counters["small_rss_kb"] = small;
  state.counters["rss_ratio"] = small > 0 ? large / small : 0;
  state.counters["target_ratio"] = 1.1;
}
BENCHMARK(LargePayloadLaunch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
