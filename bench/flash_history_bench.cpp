// SPDX-License-Identifier: MIT
// Peak memory and time of `qvn-machine history` on flash histories far beyond the 100 lines an
// append leaves: one of 100000 entries (about 19 MB) and one whose first line runs 200 MB without a
// line end. The reader goes through the whole file once, keeping its last 100 lines, so its peak
// stays the same small amount for any file size (target: under 16 MB); its time grows with the
// file. Each iteration reads both once and a history of the ordinary size; the counters give the
// medians. The benchmark reports; it never fails on them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timed_run.h"

namespace qvn::bench {
namespace {

constexpr std::uint64_t kManyEntries = 100000;
constexpr std::uintmax_t kLongLineBytes = 200u * 1024 * 1024;
constexpr double kTargetPeakKb = 16 * 1024;

std::string EntryLine(std::uint64_t boot) {
  return "{\"boot\":" + std::to_string(boot) +
         ",\"time\":\"2024-05-01T10:00:00Z\",\"firmware\":\"r41.qvn\",\"from\":\"1.23f17\","
         "\"to\":\"1.23f20\",\"outcome\":\"written\",\"record\":"
         "\"00000000000000000000000000000000\",\"duration_ms\":3000}\n";
}

// Three machines: an ordinary history of 100 entries, 100000 entries, and a 200 MB line (a hole
// in the file: zero bytes, no line end) followed by five entries.
struct HistoryMachines {
  std::filesystem::path dir;
  bool ready = false;

  HistoryMachines() {
    const auto folder = NewBenchFolder();
    if (!folder) return;
    dir = *folder;
    for (const char* kind : {"ordinary", "many", "long"})
      if (!RunTimed({QVN_MACHINE_TOOL, "init", Machine(kind)}, Env()).exitedCleanly) return;
    std::error_code failure;
    const auto history = [&](const char* kind) {
      return std::filesystem::path(Machine(kind)) / "flash-history.jsonl";
    };
    {
      std::ofstream ordinary(history("ordinary"));
      for (std::uint64_t boot = 1; boot <= 100; ++boot) ordinary << EntryLine(boot);
      std::ofstream many(history("many"));
      for (std::uint64_t boot = 1; boot <= kManyEntries; ++boot) many << EntryLine(boot);
    }
    std::filesystem::resize_file(history("long"), kLongLineBytes, failure);
    std::ofstream longLine(history("long"), std::ios::app);
    longLine << "\n";
    for (std::uint64_t boot = 1; boot <= 5; ++boot) longLine << EntryLine(boot);
    ready = !failure && longLine.good();
  }
  ~HistoryMachines() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  std::string Machine(const std::string& kind) const { return (dir / kind).string(); }
  std::vector<std::string> Env() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "LC_ALL=C.UTF-8"};
  }
  TimedRun History(const std::string& kind) const {
    return RunTimed({QVN_MACHINE_TOOL, "history", Machine(kind)}, Env());
  }
};

void HistoryOfLargeFiles(benchmark::State& state) {
  static const HistoryMachines machines;
  if (!machines.ready) {
    state.SkipWithError("the benchmark machines could not be made");
    return;
  }
  std::vector<double> ordinaryKb, manyKb, longKb, ordinarySeconds, manySeconds, longSeconds;
  for (auto _ : state) {
    const TimedRun ordinary = machines.History("ordinary");
    const TimedRun many = machines.History("many");
    const TimedRun longLine = machines.History("long");
    if (!ordinary.exitedCleanly || !many.exitedCleanly || !longLine.exitedCleanly)
      return state.SkipWithError("qvn-machine history did not end cleanly");
    state.SetIterationTime(ordinary.seconds + many.seconds + longLine.seconds);
    ordinaryKb.push_back(static_cast<double>(ordinary.peakResidentKb));
    manyKb.push_back(static_cast<double>(many.peakResidentKb));
    longKb.push_back(static_cast<double>(longLine.peakResidentKb));
    ordinarySeconds.push_back(ordinary.seconds);
    manySeconds.push_back(many.seconds);
    longSeconds.push_back(longLine.seconds);
  }
  state.counters["ordinary_rss_kb"] = Median(ordinaryKb);
  state.counters["many_rss_kb"] = Median(manyKb);
  state.counters["long_line_rss_kb"] = Median(longKb);
  state.counters["target_rss_kb"] = kTargetPeakKb;
  state.counters["ordinary_s"] = Median(ordinarySeconds);
  state.counters["many_s"] = Median(manySeconds);
  state.counters["long_line_s"] = Median(longSeconds);
}
BENCHMARK(HistoryOfLargeFiles)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
