// SPDX-License-Identifier: MIT
// Start-up cost of the updater against the least a program of its kind must do:
// - a scripted launch to the waiting window and out, against a program that reads the same
//   machine.json and bundle-info.json and ends (target: at most 1.5 times its time and memory);
// - a Qt launch to the shown window on the offscreen platform, against a Qt Widgets program that
//   shows one window (target: at most 1.15 times), and against one that shows a window of the
//   updater's kind: a menu bar, two labels, a long text view, two buttons (target: at most 1.10).
// Each iteration runs both programs once; the counters give the medians and their ratios. The
// benchmark reports; it never fails on a ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "support/automation_variables.h"

namespace qvn::bench {
namespace {

// A machine made once for the whole benchmark, in a folder of its own.
struct BenchMachine {
  std::filesystem::path dir;
  bool ready = false;

  BenchMachine() {
    const auto folder = NewBenchFolder();
    if (!folder) return;
    dir = *folder;
    ready = RunTimed({QVN_MACHINE_TOOL, "init", (dir / "machine").string()}, Env({})).exitedCleanly;
  }
  ~BenchMachine() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  std::vector<std::string> Env(const std::vector<std::string>& extra) const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                    "HOME=" + dir.string(),
                                    "XDG_RUNTIME_DIR=" + dir.string(),
                                    "LC_ALL=C.UTF-8",
                                    "QVN_MACHINE=" + (dir / "machine").string(),
                                    EnvEntry(kActionsVariable)};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }
  std::string MachineJson() const { return (dir / "machine" / "machine.json").string(); }
};

const BenchMachine& Machine() {
  static const BenchMachine machine;
  return machine;
}

struct Program {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

void Compare(benchmark::State& state, const Program& updater, const Program& baseline,
             double target) {
  if (!Machine().ready) {
    state.SkipWithError("the benchmark machine could not be made");
    return;
  }
  std::vector<double> updaterSeconds, baselineSeconds, updaterKb, baselineKb;
  for (auto _ : state) {
    const TimedRun base = RunTimed(baseline.argv, baseline.env);
    const TimedRun run = RunTimed(updater.argv, updater.env);
    if (!base.exitedCleanly || !run.exitedCleanly) {
      state.SkipWithError(run.exitedCleanly ? "the baseline program failed"
                                            : "the updater did not end cleanly");
      return;
    }
    state.SetIterationTime(run.seconds);
    updaterSeconds.push_back(run.seconds);
    baselineSeconds.push_back(base.seconds);
    updaterKb.push_back(static_cast<double>(run.peakResidentKb));
    baselineKb.push_back(static_cast<double>(base.peakResidentKb));
  }
  const double time = Median(updaterSeconds), baseTime = Median(baselineSeconds);
  const double memory = Median(updaterKb), baseMemory = Median(baselineKb);
  state.counters["updater_ms"] = time * 1e3;
  state.counters["baseline_ms"] = baseTime * 1e3;
  state.counters["time_ratio"] = baseTime > 0 ? time / baseTime : 0;
  state.counters["updater_rss_kb"] = memory;
  state.counters["baseline_rss_kb"] = baseMemory;
  state.counters["rss_ratio"] = baseMemory > 0 ? memory / baseMemory : 0;
  state.counters["target_ratio"] = target;
}

void ScriptedLaunch(benchmark::State& state) {
  const BenchMachine& machine = Machine();
  Compare(state, {{QVN_UPDATER}, machine.Env({EnvEntry(kToolkitVariable, "scripted")})},
          {{MINIMAL_CONFIG_READER, machine.MachineJson(), QVN_BUNDLE_INFO}, machine.Env({})}, 1.5);
}
BENCHMARK(ScriptedLaunch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

#ifdef MINIMAL_QT_WINDOW
void QtLaunch(benchmark::State& state) {
  const BenchMachine& machine = Machine();
  Compare(
      state,
      {{QVN_UPDATER}, machine.Env({EnvEntry(kToolkitVariable, "qt"), "QT_QPA_PLATFORM=offscreen"})},
      {{MINIMAL_QT_WINDOW}, machine.Env({"QT_QPA_PLATFORM=offscreen"})}, 1.15);
}
BENCHMARK(QtLaunch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void QtLaunchAgainstSameKind(benchmark::State& state) {
  const BenchMachine& machine = Machine();
  Compare(
      state,
      {{QVN_UPDATER}, machine.Env({EnvEntry(kToolkitVariable, "qt"), "QT_QPA_PLATFORM=offscreen"})},
      {{SAME_KIND_QT_WINDOW}, machine.Env({"QT_QPA_PLATFORM=offscreen"})}, 1.10);
}
BENCHMARK(QtLaunchAgainstSameKind)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
