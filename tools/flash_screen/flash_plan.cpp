// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_plan.h"

#include <filesystem>

#include "support/hex_text.h"
#include "support/text_format.h"
#include "tools/flash_screen/flash_texts.h"

namespace qvn::tools {
namespace {

// Where each stage ends on the whole flash's scale, and where a failing run stops.
constexpr int kCheckedAt = 10;
constexpr int kWrittenAt = 75;
constexpr int kVerifiedAt = 95;
// These three stops set the last frame of a failing run: 5 falls in checking, 40 and 55 in
// writing, so such a run never shows verifying or restarting.
constexpr int kLoadFailureAt = 5;
constexpr int kAbortAt = 40;
constexpr int kErrorAt = 55;
constexpr int kDone = 100;

// Each bound belongs to the next stage: 9 is still checking, 10 is writing, 75 verifying, and 95
// to 100 restarting.
FlashStage StageAt(int percent) {
  if (percent < kCheckedAt) return FlashStage::kChecking;
  if (percent < kWrittenAt) return FlashStage::kWriting;
  if (percent < kVerifiedAt) return FlashStage::kVerifying;
  return FlashStage::kRestarting;
}

// Includes both ends: a last percent of 5 gives six frames, 100 gives 101.
std::vector<FlashFrame> FramesUpTo(int last) {
  std::vector<FlashFrame> frames;
  for (int percent = 0; percent <= last; ++percent) frames.push_back({StageAt(percent), percent});
  return frames;
}

// Shows only the payload's file name, without its directories; an empty payload gives the heading
// without a name.
FlashHeading HeadingOf(const FlashFacts& facts) {
  const std::string payload = std::filesystem::path(facts.payload).filename().string();
  const std::string unknown = Tr("unknown");
  return {payload.empty() ? Tr("QVN firmware") : FormatText(Tr("QVN firmware %@"), {payload}),
          facts.fromVersion.value_or(unknown), facts.toVersion.value_or(unknown)};
}

// How far the progress goes before the ending.
int LastPercent(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::kWritten:
      return kDone;
    case FlashOutcome::kAborted:
      return kAbortAt;
    case FlashOutcome::kError:
      return kErrorAt;
    case FlashOutcome::kCouldNotStart:
      return kLoadFailureAt;
  }
  return kErrorAt;
}

}  // namespace

FlashPlan MakeFlashPlan(const FlashFacts& facts) {
  // Comes before the first Tr, here and in HeadingOf, because each text is looked up at once in
  // the tables bound at that moment.
  BindFlashTexts(facts.firmware);
  // "0x800000000000000e": the record's error as the updater's log shows it.
  const std::string errorHex = "0x" + Hex16(facts.error);
  const std::string failure = FormatText(Tr("The flasher reported error %@."), {errorHex});
  // What happens next: the login item brings the updater back, which offers the update again.
  const std::string unchanged =
      "\n" + Tr("The QVN firmware was not changed.") + "\n" +
      Tr("After the restart, the updater opens and offers the update again.");
  std::string text;
  switch (facts.outcome) {
    case FlashOutcome::kWritten:
      text =
          FormatText(Tr("The QVN firmware %@ was written."), {facts.flashedVersion.value_or("")});
      break;
    case FlashOutcome::kAborted:
      text = FormatText(Tr("The flash was interrupted (%@)."), {errorHex}) + unchanged;
      break;
    case FlashOutcome::kError:
      text = failure + unchanged;
      break;
    case FlashOutcome::kCouldNotStart:
      text = FormatText(Tr("The flasher could not start: %@."), {facts.problem}) + "\n" + failure +
             unchanged;
      break;
  }
  return {HeadingOf(facts), FramesUpTo(LastPercent(facts.outcome)), {facts.outcome, text}};
}

// Calls the screen in a fixed order: Begin, then Progress and Wait for each frame, End, the hold,
// and Dismiss.
void PlayFlash(const FlashPlan& plan, const FlashShow& show) {
  if (show.screen == nullptr) return;
  // The signed cast keeps the division below in the duration's own type.
  const auto frames = static_cast<std::chrono::milliseconds::rep>(plan.frames.size());
  // Whole milliseconds, rounded down: 3000 ms over 101 frames gives 29 ms each, 2929 ms in all,
  // and under 101 ms the step is 0. An empty plan would otherwise divide by zero.
  const auto step = frames > 0 ? show.duration / frames : std::chrono::milliseconds(0);
  show.screen->Begin(plan.heading);
  for (const FlashFrame& frame : plan.frames) {
    show.screen->Progress(frame.stage, frame.percent);
    show.screen->Wait(step);
  }
  show.screen->End(plan.ending);
  // The hold precedes Dismiss, since ChosenFlashScreen refuses interrupts until it is dismissed.
  show.screen->Wait(OutcomeHold(show.duration));
  show.screen->Dismiss();
}

}  // namespace qvn::tools
