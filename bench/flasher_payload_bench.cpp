// SPDX-License-Identifier: MIT
// Peak memory and time of one boot of the simulated flasher (`qvn-machine reboot`) with a 200 MB
// payload staged: a sound one, and one whose version header has no line end before the 200 MB. The
// machine's firmware holds no keys, so the write path is measured alone (signature_check_bench
// measures the check).
// The flasher reads the payload a chunk at a time and its header with a bound, so its peak stays
// the same small amount for any payload size (target: under 32 MB). Each iteration stages and
// boots both once; the counters give the medians. The benchmark reports; it never fails on them.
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

constexpr std::uintmax_t kPayloadBytes = 200u * 1024 * 1024;
constexpr double kTargetPeakKb = 32 * 1024;

// A machine and the two payloads. The sound payload's 200 MB are a hole in the file; the damaged
// one's are written, as its version must run on without a blank, a line end or a zero byte.
struct FlasherMachine {
  std::filesystem::path dir;
  bool ready = false;

  FlasherMachine() {
    const auto folder = NewBenchFolder();
    if (!folder) return;
    dir = *folder;
    std::error_code failure;
    { std::ofstream(Payload("sound"), std::ios::binary) << "# Version: 1.23f20\n"; }
    std::filesystem::resize_file(Payload("sound"), kPayloadBytes, failure);
    std::ofstream damaged(Payload("damaged"), std::ios::binary);
    damaged << "# Version: 1.23f20";
    const std::string chunk(1024 * 1024, '0');
    for (std::uintmax_t written = 0; written < kPayloadBytes; written += chunk.size())
      damaged << chunk;
    damaged.close();
    ready = !failure && damaged &&
            RunTimed({QVN_MACHINE_TOOL, "init", Machine(), "--firmware-keys", "unchecked"}, Env())
                .exitedCleanly;
  }
  ~FlasherMachine() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  std::string Machine() const { return (dir / "machine").string(); }
  std::string Payload(const std::string& kind) const { return (dir / (kind + ".qvn")).string(); }
  std::vector<std::string> Env() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + dir.string(), "LC_ALL=C.UTF-8",
            "QVN_MACHINE=" + Machine(), EnvEntry(kActionsVariable)};
  }
  // Stages the payload as the updater does, through the machine's bootmark.
  bool Stage(const std::string& kind) const {
    return RunTimed({Machine() + "/root/usr/sbin/bootmark", "-mount", "/", "-firmware", QVN_FLASHER,
                     "-payload", Payload(kind), "-options",
                     "\"-wv -LoadApp efi-vorlix-payload0-data -restart\""},
                    Env())
        .exitedCleanly;
  }
  TimedRun Boot() const { return RunTimed({QVN_MACHINE_TOOL, "reboot", Machine()}, Env()); }
};

void FlasherWithLargePayload(benchmark::State& state) {
  static const FlasherMachine machine;
  if (!machine.ready) {
    state.SkipWithError("the benchmark machine or payloads could not be made");
    return;
  }
  std::vector<double> soundKb, damagedKb, soundSeconds, damagedSeconds;
  for (auto _ : state) {
    if (!machine.Stage("sound")) return state.SkipWithError("bootmark refused the payload");
    const TimedRun sound = machine.Boot();
    if (!machine.Stage("damaged")) return state.SkipWithError("bootmark refused the payload");
    const TimedRun damaged = machine.Boot();
    if (!sound.exitedCleanly || !damaged.exitedCleanly)
      return state.SkipWithError("qvn-machine reboot did not end cleanly");
    state.SetIterationTime(sound.seconds + damaged.seconds);
    soundKb.push_back(static_cast<double>(sound.peakResidentKb));
    damagedKb.push_back(static_cast<double>(damaged.peakResidentKb));
    soundSeconds.push_back(sound.seconds);
    damagedSeconds.push_back(damaged.seconds);
  }
  state.counters["payload_mb"] = static_cast<double>(kPayloadBytes) / (1024 * 1024);
  state.counters["sound_rss_kb"] = Median(soundKb);
  state.counters["damaged_rss_kb"] = Median(damagedKb);
  state.counters["target_rss_kb"] = kTargetPeakKb;
  state.counters["sound_s"] = Median(soundSeconds);
  state.counters["damaged_s"] = Median(damagedSeconds);
}
BENCHMARK(FlasherWithLargePayload)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
