/*
 * Plays a flasher run and reports how it ended. RunFlasher first has CheckStagedTarget look at the
 * files and options of the boot target; only if that yields a version does the given plan entry
 * decide between success, abort and error. The result is returned as a FlashReport with a record
 * and a sentence for people.
 */
#include "tools/simulated_flasher.h"

#include <filesystem>

#include "platform/sim/file_text.h"
#include "platform/sim/machine_directory.h"
#include "support/last_repeats.h"
#include "tools/flasher_record.h"
#include "tools/payload_header.h"

namespace qvn::tools {
namespace {

// With the error_code form, a path that cannot be examined counts as no regular file and does not
// throw.
bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// True when one of the words of the options (split at blanks and quotes) is the payload variable.
bool OptionsNamePayloadVariable(const std::string& options) {
  // Each piece is compared whole, so a longer word that merely contains the name does not match.
  // Neighbouring separators give empty pieces, which do no harm: -s "X" is read as -s, an empty
  // piece and X.
  std::size_t start = 0;
  while (start < options.size()) {
    const std::size_t end = options.find_first_of(" \t\"", start);
    const std::size_t length = (end == std::string::npos ? options.size() : end) - start;
    if (std::string_view(options).substr(start, length) == sim::kPayloadVariable) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

sim::FlasherOutcome EntryForRun(const std::vector<sim::FlasherOutcome>& plan, std::size_t run) {
  return LastRepeated<sim::FlasherOutcome>(plan, run);
}

// Gives either a version or a problem, not both. The first check that fails names the problem.
StagedPayload CheckStagedTarget(const BootTarget& target) {
  if (!IsRegularFile(target.firmware))
    return {{}, "the flasher " + target.firmware + " is missing"};
  const auto payload =
      IsRegularFile(target.payload) ? sim::ReadFileText(target.payload) : std::nullopt;
  if (!payload) return {{}, "the payload " + target.payload + " is missing"};
  auto version = PayloadVersion(*payload);
  if (!version) return {{}, "the payload " + target.payload + " has no version header"};
  if (!OptionsNamePayloadVariable(target.options))
    return {{}, "the options do not name " + std::string(sim::kPayloadVariable)};
  return {std::move(version), {}};
}

FlashReport RunFlasher(const BootTarget& target, const sim::FlasherOutcome& entry) {
  FlashReport outcome;
  const StagedPayload staged = CheckStagedTarget(target);
  // The plan entry is not consulted here: a flasher that cannot start leaves the load error as its
  // record.
  if (!staged.version) {
    outcome.record = MakeFlasherRecord(kResourcesLine, kFlashLoadError);
    outcome.description = "the flasher could not start: " + staged.problem + "; record " +
                          DescribeRecord(outcome.record);
    return outcome;
  }
  switch (entry.result) {
    case sim::FlasherResult::kSuccess:
      // Set only on success, so an empty flashedVersion means that no new firmware was written.
      outcome.flashedVersion = staged.version;
      outcome.record = MakeFlasherRecord(0, 0);
      outcome.description = "the flasher wrote QVN firmware " + *outcome.flashedVersion;
      break;
    case sim::FlasherResult::kAborted:
      // An abort takes just the line from the plan and has a fixed error code; a planned error
      // supplies both.
      outcome.record = MakeFlasherRecord(entry.line, kFlashAborted);
      outcome.description = "the flash was aborted; record " + DescribeRecord(outcome.record);
      break;
    case sim::FlasherResult::kError:
      outcome.record = MakeFlasherRecord(entry.line, entry.error);
      outcome.description = "the flash failed; record " + DescribeRecord(outcome.record);
      break;
  }
  return outcome;
}

}  // namespace qvn::tools
