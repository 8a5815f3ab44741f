// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_presentation.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "posix/gui_module.h"
#include "posix/own_executable.h"
#include "support/automation_variables.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "tools/flash_screen/flash_texts.h"
#include "tools/flash_screen/flash_window_module.h"
#include "tools/flash_screen/terminal_flash_screen.h"

namespace qvn::tools {
namespace {

Result<std::unique_ptr<FlashScreen>> LoadWindow() {
  const auto executable = posix::OwnExecutable();
  if (!executable) return executable.error();
  const auto factory = posix::LoadModuleSymbol(executable->parent_path() / kFlashWindowModuleName,
                                               kFlashWindowFactorySymbol);
  if (!factory) return factory.error();
  std::string why;  // the module's own answer, across its C boundary
  std::unique_ptr<FlashScreen> window(reinterpret_cast<FlashWindowFactory>(*factory)(&why));
  if (!window) return Fail(why);
  return window;
}

volatile std::sig_atomic_t interruptAsked = 0;

void OnInterrupt(int) { interruptAsked = 1; }

// While it lives, an interrupt (Ctrl-C) does not end the process: a flash stopped half-way would
// leave the controller without firmware. Taken() says whether one came since last asked.
class InterruptRefusal {
 public:
  InterruptRefusal() {
    interruptAsked = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
  }
  ~InterruptRefusal() {
    if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
  }
  InterruptRefusal(const InterruptRefusal&) = delete;
  InterruptRefusal& operator=(const InterruptRefusal&) = delete;

  bool Taken() {
    if (interruptAsked == 0) return false;
    interruptAsked = 0;
    return true;
  }

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
};

std::chrono::seconds SecondsLeft(std::chrono::steady_clock::duration left) {
  return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(left));
}

// "The flash cannot be interrupted: about 4 seconds left.", in the person's language.
std::string RefusalLine(std::chrono::steady_clock::duration left) {
  const auto seconds = SecondsLeft(left).count();
  if (seconds == 1) return Tr("The flash cannot be interrupted: about 1 second left.");
  return FormatText(Tr("The flash cannot be interrupted: about %d seconds left."), {seconds});
}

// An interrupt is answered within this time, even in the middle of a longer wait.
constexpr std::chrono::milliseconds kInterruptCheck{100};

// Opens the window or the terminal form when the flash begins, so that a boot without a flash
// loads no Qt; the window that cannot open says why and the terminal form (if any) takes over.
class ChosenFlashScreen : public FlashScreen {
 public:
  ChosenFlashScreen(bool window, bool terminal, std::chrono::milliseconds duration)
      : window_(window), terminal_(terminal), duration_(duration) {}

  void Begin(const FlashHeading& heading) override {
    flashEnds_ = std::chrono::steady_clock::now() + duration_;
    ends_ = flashEnds_ + OutcomeHold(duration_);
    refusal_.emplace();
    if (!chosen_) Choose();
    if (chosen_) chosen_->Begin(heading);
  }
  void Progress(FlashStage stage, int percent) override {
    if (!chosen_) return;
    if (duration_.count() > 0) chosen_->TimeLeft(SecondsLeft(flashEnds_ - Now()));
    chosen_->Progress(stage, percent);
  }
  void End(const FlashEnding& ending) override {
    if (chosen_) chosen_->End(ending);
  }
  void Wait(std::chrono::milliseconds time) override {
    const auto until = std::chrono::steady_clock::now() + time;
    do {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      WaitOnce(std::clamp(left, std::chrono::milliseconds(0), kInterruptCheck));
      // An interrupt, or an attempt to close the window, is answered with how long is left.
      const bool closeAsked = chosen_ && chosen_->TakeCloseRequest();
      if (refusal_ && (refusal_->Taken() || closeAsked)) Notice(RefusalLine(ends_ - Now()));
    } while (std::chrono::steady_clock::now() < until);
  }
  void Dismiss() override {
    refusal_.reset();
    if (chosen_) chosen_->Dismiss();
  }
  void Notice(const std::string& line) override {
    if (chosen_)
      chosen_->Notice(line);
    else
      FlashScreen::Notice(line);
  }

 private:
  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

  // Once: the run's later boots keep the screen the first one opened.
  void Choose() {
    if (window_) {
      window_ = false;
      auto window = LoadWindow();
      if (window)
        chosen_ = std::move(*window);
      else
        std::cerr << ReportLine(kMachineProgram,
                                "the flash screen cannot open a window: " + window.error().message +
                                    "; showing " +
                                    (terminal_ ? "it on the terminal" : "the plain lines only"))
                  << std::endl;
    }
    if (!chosen_ && terminal_)
      chosen_ = std::make_unique<TerminalFlashScreen>(std::cout, STDOUT_FILENO);
  }

  void WaitOnce(std::chrono::milliseconds time) {
    if (chosen_)
      chosen_->Wait(time);
    else
      FlashScreen::Wait(time);
  }

  bool window_;
  bool terminal_;
  std::chrono::milliseconds duration_;
  std::unique_ptr<FlashScreen> chosen_;
  std::optional<InterruptRefusal> refusal_;          // from the flash's beginning to its dismissal
  std::chrono::steady_clock::time_point flashEnds_;  // the last frame's end
  std::chrono::steady_clock::time_point ends_;       // the outcome's end as well
};

}  // namespace

bool WindowWanted() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return posix::DisplayNamed() || (platform != nullptr && std::string(platform) == "offscreen");
}

FlashPresentation ChooseFlashPresentation(std::optional<int> seconds) {
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  const bool watched =
      std::getenv(kActionsVariable) == nullptr && (terminal || posix::DisplayNamed());
  FlashPresentation presentation;
  presentation.duration =
      std::chrono::seconds(seconds.value_or(watched ? kWatchedFlashSeconds : 0));
  presentation.screen =
      std::make_unique<ChosenFlashScreen>(WindowWanted(), terminal, presentation.duration);
  return presentation;
}

Result<std::optional<int>> ParseFlashSeconds(const std::optional<std::string>& option) {
  if (!option) return std::nullopt;
  const std::string& text = *option;
  int seconds = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds > kMaxFlashSeconds)
    return Fail("--flash-seconds takes a whole number of seconds from 0 to " +
                std::to_string(kMaxFlashSeconds) + ", not \"" + text + "\"");
  return seconds;
}

}  // namespace qvn::tools
