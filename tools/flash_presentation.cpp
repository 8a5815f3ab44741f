/*
 * Decides where a flash is shown and how long it lasts. ChooseFlashPresentation looks at the
 * environment and standard output, but the screen it returns opens nothing until Begin. Begin
 * tries a window from a module loaded at run time, then the terminal, and later calls go to the
 * screen that opened. Without one they do nothing, except Wait, which falls back to the base
 * class.
 */
#include "tools/flash_presentation.h"

#include <dlfcn.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "platform/automation/message_line.h"
#include "tools/flash_window_module.h"
#include "tools/machine_commands.h"
#include "tools/terminal_flash_screen.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as not set.
  return value != nullptr && *value != '\0';
}

bool DisplaySet() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

// A window is tried where a person could see it, and on the offscreen platform for tests.
bool WindowWanted() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return DisplaySet() || (platform != nullptr && std::string(platform) == "offscreen");
}

std::unique_ptr<FlashScreen> LoadWindow(std::string& why) {
  const auto module = OwnExecutable().parent_path() / kFlashWindowModuleName;
  // RTLD_NOW resolves the module's functions here, so a missing one fails with a reason while the
  // terminal can still take over, not in the middle of a flash.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = dlerror();
    return nullptr;
  }
  const auto factory =
      reinterpret_cast<FlashWindowFactory>(dlsym(handle, kFlashWindowFactorySymbol));
  if (factory == nullptr) {
    why = module.string() + ": no " + kFlashWindowFactorySymbol;
    return nullptr;
  }
  // The module is left loaded, since the screen runs code from it. A null from the factory becomes
  // an empty pointer, which Choose treats as a window that did not open.
  return std::unique_ptr<FlashScreen>(factory(&why));
}

// Opens the window or the terminal form when the flash begins, so that a boot without a flash
// loads no Qt; the window that cannot open says why and the terminal form (if any) takes over.
class ChosenFlashScreen : public FlashScreen {
 public:
  ChosenFlashScreen(bool window, bool terminal) : window_(window), terminal_(terminal) {}

  void Begin(const FlashHeading& heading) override {
    if (!chosen_) Choose();
    if (chosen_) chosen_->Begin(heading);
  }
  void Progress(FlashStage stage, int percent) override {
    if (chosen_) chosen_->Progress(stage, percent);
  }
  void End(const FlashEnding& ending) override {
    if (chosen_) chosen_->End(ending);
  }
  void Wait(std::chrono::milliseconds time) override {
    if (chosen_)
      chosen_->Wait(time);
    else
      FlashScreen::Wait(time);
  }
  void Dismiss() override {
    if (chosen_) chosen_->Dismiss();
  }

 private:
  // Once: the run's later boots keep the screen the first one opened.
  void Choose() {
    if (window_) {
      // Cleared before the attempt, so a later Begin that still has no screen neither loads the
      // module nor prints the message again.
      window_ = false;
      std::string why;
      chosen_ = LoadWindow(why);
      if (!chosen_)
        std::cerr << "qvn-machine: "
                  << MessageLine("the flash screen cannot open a window: " + why + "; showing " +
                                 (terminal_ ? "it on the terminal" : "the plain lines only"))
                  << std::endl;
    }
    if (!chosen_ && terminal_) chosen_ = std::make_unique<TerminalFlashScreen>(std::cout);
  }

  bool window_;
  bool terminal_;
  std::unique_ptr<FlashScreen> chosen_;
};

}  // namespace

FlashPresentation ChooseFlashPresentation(std::optional<int> seconds) {
  const bool terminal = isatty(STDOUT_FILENO) != 0;
  // Unlike the display variables, QVN_ACTIONS counts even when it is empty.
  const bool watched = std::getenv("QVN_ACTIONS") == nullptr && (terminal || DisplaySet());
  FlashPresentation presentation;
  presentation.screen = std::make_unique<ChosenFlashScreen>(WindowWanted(), terminal);
  // A given number wins, 0 included; only an absent one depends on watched.
  presentation.duration =
      std::chrono::seconds(seconds.value_or(watched ? kWatchedFlashSeconds : 0));
  return presentation;
}

int ParseFlashSeconds(const std::string& text) {
  int seconds = -1;
  // Parsing stops at the first character that is no digit: "5s" reads 5 but ends before the text
  // does, so it is refused. Empty text and numbers too large for int set error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
      seconds > kMaxFlashSeconds)
    throw ToolError("--flash-seconds takes a whole number of seconds from 0 to " +
                    std::to_string(kMaxFlashSeconds) + ", not \"" + text + "\"");
  return seconds;
}

}  // namespace qvn::tools
