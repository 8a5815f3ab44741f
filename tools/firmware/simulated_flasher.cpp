// SPDX-License-Identifier: MIT
#include "tools/firmware/simulated_flasher.h"

#include <filesystem>

#include "machine/firmware_signature.h"
#include "machine/machine_directory.h"
#include "posix/file_chunks.h"
#include "support/firmware_header.h"
#include "support/last_repeats.h"
#include "tools/firmware/flasher_record.h"
#include "tools/firmware/payload_header.h"

namespace qvn::tools {
namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// True when one of the words of the options (split at blanks and quotes) is the payload variable.
bool OptionsNamePayloadVariable(const std::string& options) {
  std::size_t start = 0;
  while (start < options.size()) {
    const std::size_t end = options.find_first_of(" \t\"", start);
    const std::size_t length = (end == std::string::npos ? options.size() : end) - start;
    if (std::string_view(options).substr(start, length) == machine::kPayloadVariable) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The payload as the flasher reads it, once: through to its end, one chunk at a time, so that a
// payload of any size takes the same small memory. Its first kHeaderReadLimit bytes give the
// version, and when the machine checks signatures the same bytes are hashed, so the version
// flashed is the version of the bytes whose signature is checked. The payload is opened with
// root, so a link inside the machine folder on its way is not followed.
struct PayloadRead {
  std::string start;
  std::optional<machine::PayloadHash> hash;
};

std::optional<PayloadRead> ReadPayload(const posix::Root& root, const std::string& payload,
                                       bool hashed) {
  PayloadRead read;
  if (hashed) read.hash.emplace();
  const Status whole = posix::ReadFileInChunks(root, payload, [&read](std::string_view chunk) {
    read.start.append(chunk.substr(0, kHeaderReadLimit - read.start.size()));
    if (read.hash) read.hash->Add(chunk);
  });
  if (!whole) return std::nullopt;
  return read;
}

}  // namespace

machine::FlasherOutcome EntryForRun(const std::vector<machine::FlasherOutcome>& plan,
                                    std::size_t run) {
  return LastRepeated<machine::FlasherOutcome>(plan, run);
}

StagedPayload CheckStagedTarget(const posix::Root& root, const BootTarget& target,
                                const TrustedKeys& keys) {
  if (!IsRegularFile(target.firmware))
    return {{}, "the flasher " + target.firmware + " is missing"};
  if (!IsRegularFile(target.payload)) return {{}, "the payload " + target.payload + " is missing"};
  auto read = ReadPayload(root, target.payload, keys.has_value());
  if (!read) return {{}, "the payload " + target.payload + " cannot be read"};
  auto version = PayloadVersion(read->start);
  if (!version) return {{}, "the payload " + target.payload + " has no version header"};
  if (!OptionsNamePayloadVariable(target.options))
    return {{}, "the options do not name " + std::string(machine::kPayloadVariable)};
  if (keys) {
    if (auto problem =
            machine::FirmwareSignatureProblem(root, target.payload, *keys, std::move(read->hash)))
      return {{}, std::move(*problem), true};
  }
  return {std::move(version), {}};
}

FlashReport RunFlasher(const posix::Root& root, const BootTarget& target,
                       const machine::FlasherOutcome& entry, const TrustedKeys& keys) {
  FlashReport outcome;
  outcome.staged = CheckStagedTarget(root, target, keys);
  const StagedPayload& staged = outcome.staged;
  if (!staged.version) {
    outcome.record = MakeFlasherRecord(kResourcesLine, kFlashLoadError);
    outcome.description = "the flasher could not start: " + staged.problem + "; record " +
                          DescribeRecord(outcome.record);
    return outcome;
  }
  switch (entry.result) {
    case machine::FlasherResult::kSuccess:
      outcome.flashedVersion = staged.version;
      outcome.record = MakeFlasherRecord(0, 0);
      outcome.description = "the flasher wrote QVN firmware " + *outcome.flashedVersion;
      break;
    case machine::FlasherResult::kAborted:
      outcome.record = MakeFlasherRecord(entry.line, kFlashAborted);
      outcome.description = "the flash was aborted; record " + DescribeRecord(outcome.record);
      break;
    case machine::FlasherResult::kError:
      outcome.record = MakeFlasherRecord(entry.line, entry.error);
      outcome.description = "the flash failed; record " + DescribeRecord(outcome.record);
      break;
  }
  return outcome;
}

}  // namespace qvn::tools
