// SPDX-License-Identifier: MIT
// What the simulated flasher shows while it runs at boot, and the one interface of the ways of
// showing it (a window, a progress bar on the terminal, or nothing beyond the plain lines).
#pragma once

#include <chrono>
#include <string>

#include "support/text_format.h"
#include "tools/flash_screen/flash_outcome.h"

namespace qvn::tools {

enum class FlashStage { kChecking, kWriting, kVerifying, kRestarting };

// The stage's own words in English, the key of the screens' lookup ("Writing the firmware").
const char* StageTitle(FlashStage stage);

// The heading and the ending are in the person's language already (MakeFlashPlan looks them up).
struct FlashHeading {
  std::string firmware;     // "QVN firmware r41.qvn"
  std::string fromVersion;  // the QVN's version before the flash ("unknown" when unreadable)
  std::string toVersion;    // the payload's version ("unknown" when its header is damaged)
};

// "Update complete", "Update interrupted", "Update failed": the key of the screens' lookup.
const char* VerdictTitle(FlashOutcome outcome);

struct FlashEnding {
  FlashOutcome outcome = FlashOutcome::kWritten;
  std::string text;  // what was written, or why nothing was; lines apart by '\n'
};

// How long the outcome stays on the screen after a flash that takes time, so that a person can
// read it; a flash that takes no time (automation) holds it for no time either.
inline constexpr std::chrono::milliseconds kOutcomeHold{2500};
std::chrono::milliseconds OutcomeHold(std::chrono::milliseconds flash);

// The flasher's name, the same in every language.
inline constexpr const char* kFlashScreenTitle = "QVN Flasher";
inline constexpr const char* kFlashWarning =
    TextKey("Do not power off the machine until the flasher has finished.");

class FlashScreen {
 public:
  virtual ~FlashScreen() = default;
  virtual void Begin(const FlashHeading& heading) = 0;
  // percent is the whole flash's progress, 0 to 100.
  virtual void Progress(FlashStage stage, int percent) = 0;
  virtual void End(const FlashEnding& ending) = 0;
  // Lets time pass with the screen kept alive (a window keeps drawing meanwhile).
  virtual void Wait(std::chrono::milliseconds time);
  // The ending has been shown long enough: the machine goes on booting.
  virtual void Dismiss() {}
  // One line for the person while the flash runs (on standard error unless the screen has a
  // place for it).
  virtual void Notice(const std::string& line);
  // The time the flash still takes, given before each Progress of a flash that takes time.
  virtual void TimeLeft(std::chrono::seconds /*left*/) {}
  // Whether the person tried to close the screen (a window's close box) since last asked.
  virtual bool TakeCloseRequest() { return false; }
};

// "Step 2 of 4": where the stage stands among the flash's stages, in the person's language.
std::string StepText(FlashStage stage);
// "about 6 s left", in the person's language.
std::string TimeLeftText(std::chrono::seconds left);

}  // namespace qvn::tools
