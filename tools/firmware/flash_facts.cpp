// SPDX-License-Identifier: MIT
#include "tools/firmware/flash_facts.h"

#include "support/qvn_updater_result.h"

namespace qvn::tools {

// Sorts a flasher report into one outcome and gathers the facts the flash screen is told. The
// order of the tests matters: a missing staged version decides first, then a flashed version, and
// the record's error is consulted only when neither settled it.
FlashOutcome OutcomeOf(const FlashReport& report) {
  if (!report.staged.version) return FlashOutcome::kCouldNotStart;
  if (report.flashedVersion) return FlashOutcome::kWritten;
  return report.record.error() == kFlashAborted ? FlashOutcome::kAborted : FlashOutcome::kError;
}

FlashFacts FlashFactsOf(const std::optional<BootTarget>& target,
                        const std::optional<std::string>& fromVersion, const FlashReport& report) {
  FlashFacts facts;
  facts.fromVersion = fromVersion;
  facts.flashedVersion = report.flashedVersion;
  facts.outcome = OutcomeOf(report);
  facts.error = report.record.error();
  // The outcome and error are already set, so a damaged target still reports them.
  if (!target) {
    facts.problem = "the boot target is damaged";
    return facts;
  }
  facts.firmware = target->firmware;
  facts.payload = target->payload;
  facts.toVersion = report.staged.version;
  facts.problem = report.staged.problem;
  return facts;
}

}  // namespace qvn::tools
