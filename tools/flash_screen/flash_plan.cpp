// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_plan.h"

#include <filesystem>

#include "support/text_format.h"
#include "tools/firmware/flasher_record.h"
#include "tools/flash_screen/flash_texts.h"

namespace qvn::tools {
namespace {

// Where each stage ends on the whole flash's scale, and where a failing run stops.
constexpr int kCheckedAt = 10;
constexpr int kWrittenAt = 75;
constexpr int kVerifiedAt = 95;
constexpr int kLoadFailureAt = 5;
constexpr int kAbortAt = 40;
constexpr int kErrorAt = 55;
constexpr int kDone = 100;

FlashStage StageAt(int percent) {
  if (percent < kCheckedAt) return FlashStage::kChecking;
  if (percent < kWrittenAt) return FlashStage::kWriting;
  if (percent < kVerifiedAt) return FlashStage::kVerifying;
  return FlashStage::kRestarting;
}

std::vector<FlashFrame> FramesUpTo(int last) {
  std::vector<FlashFrame> frames;
  for (int percent = 0; percent <= last; ++percent) frames.push_back({StageAt(percent), percent});
  return frames;
}

FlashHeading HeadingOf(const std::optional<BootTarget>& target,
                       const std::optional<std::string>& fromVersion,
                       const std::optional<std::string>& toVersion) {
  const std::string payload =
      target ? std::filesystem::path(target->payload).filename().string() : "";
  const std::string unknown = Tr("unknown");
  return {payload.empty() ? Tr("QVN firmware") : FormatText(Tr("QVN firmware %@"), {payload}),
          fromVersion.value_or(unknown), toVersion.value_or(unknown)};
}

// "0x800000000000000e": the record's error as the updater's log shows it.
std::string ErrorHex(const QVNUpdaterResult& record) { return "0x" + Hex16(record.error()); }

}  // namespace

FlashPlan MakeFlashPlan(const std::optional<BootTarget>& target,
                        const std::optional<std::string>& fromVersion, const FlashReport& report) {
  BindFlashTexts(target);
  const StagedPayload staged =
      target ? report.staged : StagedPayload{{}, "the boot target is damaged"};
  FlashPlan plan{
      HeadingOf(target, fromVersion, staged.version), {}, {}, staged.version.has_value()};
  const std::string failure =
      FormatText(Tr("The flasher reported error %@."), {ErrorHex(report.record)});
  // What happens next: the login item brings the updater back, which offers the update again.
  const std::string unchanged =
      "\n" + Tr("The QVN firmware was not changed.") + "\n" +
      Tr("After the restart, the updater opens and offers the update again.");
  if (!staged.version) {
    plan.frames = FramesUpTo(kLoadFailureAt);
    plan.ending = {FlashVerdict::kError,
                   FormatText(Tr("The flasher could not start: %@."), {staged.problem}) + "\n" +
                       failure + unchanged};
  } else if (report.flashedVersion) {
    plan.frames = FramesUpTo(kDone);
    plan.ending = {FlashVerdict::kWritten,
                   FormatText(Tr("The QVN firmware %@ was written."), {*report.flashedVersion})};
  } else if (report.record.error() == kFlashAborted) {
    plan.frames = FramesUpTo(kAbortAt);
    plan.ending = {
        FlashVerdict::kAborted,
        FormatText(Tr("The flash was interrupted (%@)."), {ErrorHex(report.record)}) + unchanged};
  } else {
    plan.frames = FramesUpTo(kErrorAt);
    plan.ending = {FlashVerdict::kError, failure + unchanged};
  }
  return plan;
}

void PlayFlash(const FlashPlan& plan, const FlashShow& show) {
  if (show.screen == nullptr) return;
  const auto frames = static_cast<std::chrono::milliseconds::rep>(plan.frames.size());
  const auto step = frames > 0 ? show.duration / frames : std::chrono::milliseconds(0);
  show.screen->Begin(plan.heading);
  for (const FlashFrame& frame : plan.frames) {
    show.screen->Progress(frame.stage, frame.percent);
    show.screen->Wait(step);
  }
  show.screen->End(plan.ending);
  show.screen->Wait(OutcomeHold(show.duration));
  show.screen->Dismiss();
}

}  // namespace qvn::tools
