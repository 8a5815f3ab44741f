// SPDX-License-Identifier: MIT
// The cost of the signature check that the updater runs before it stages and the flasher before it
// writes: the shipped payload checked against the build's key, against reading its header alone
// (what staging and the flasher's check did without keys), and a 200 MB payload, which the check
// reads a chunk at a time. The launch itself runs no check. The benchmark reports; it never fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/timed_run.h"
#include "machine/firmware_signature.h"
#include "machine/machine_setup.h"
#include "posix/file_text.h"

namespace qvn::bench {
namespace {

constexpr std::uintmax_t kLargePayloadBytes = 200u * 1024 * 1024;
const std::filesystem::path kShipped = QVN_BUNDLE "/Contents/Resources/r41.qvn";

// A 200 MB payload (a hole after its header), signed with the build's test key.
struct LargePayload {
  std::filesystem::path dir, payload;
  bool ready = false;

  LargePayload() {
    const auto folder = NewBenchFolder();
    if (!folder) return;
    dir = *folder;
    payload = dir / "large.qvn";
    std::error_code failure;
    { std::ofstream(payload, std::ios::binary) << "# Version: 1.23f20\n"; }
    std::filesystem::resize_file(payload, kLargePayloadBytes, failure);
    const auto secret =
        posix::ReadFileStart(posix::kAsNamed, QVN_TEST_SIGNING_KEY, 128).value_or(std::nullopt);
    if (failure || !secret) return;
    const auto signature = machine::SignFirmwareFile(payload, *secret);
    if (!signature) return;
    std::ofstream(machine::SignaturePathOf(payload), std::ios::binary) << *signature;
    ready = true;
  }
  ~LargePayload() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

void Check(benchmark::State& state, const std::filesystem::path& payload) {
  const machine::FirmwareKeys keys{machine::BuildFirmwareKey()};
  for (auto _ : state) {
    const auto problem = machine::FirmwareSignatureProblem(posix::kAsNamed, payload, keys);
    if (problem) {
      state.SkipWithError(problem->c_str());
      return;
    }
  }
  std::error_code ignored;
  state.counters["payload_kb"] =
      static_cast<double>(std::filesystem::file_size(payload, ignored)) / 1024;
}

void ShippedPayloadChecked(benchmark::State& state) { Check(state, kShipped); }
BENCHMARK(ShippedPayloadChecked)->Unit(benchmark::kMicrosecond);

void ShippedPayloadHeaderOnly(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(posix::ReadFileStart(posix::kAsNamed, kShipped, 256));
}
BENCHMARK(ShippedPayloadHeaderOnly)->Unit(benchmark::kMicrosecond);

void LargePayloadChecked(benchmark::State& state) {
  static const LargePayload large;
  if (!large.ready) {
    state.SkipWithError("the large payload could not be made");
    return;
  }
  Check(state, large.payload);
}
BENCHMARK(LargePayloadChecked)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvn::bench

BENCHMARK_MAIN();
