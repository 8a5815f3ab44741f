// Creating a GUI toolkit for the program's entry. Each toolkit is built apart from the core and
// from the others: the scripted and terminal toolkits are static libraries, the Qt toolkit is a
// shared module (kQtToolkitModuleName, beside the executable) that the entry loads only when Qt is
// chosen, so that scripted and terminal runs never load Qt.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/automation.h"
#include "platform/automation/transcript.h"
#include "platform/gui_toolkit.h"
#include "platform/host_services.h"
#include "platform/posix/prompt_answer.h"

namespace qvn {

// The host's own authentication prompt. When the machine leaves the administrator right to the
// person at it, the host asks through the toolkit; the prompt is the host's, not an alert of the
// updater (the host records it, the toolkit does not). Buttons: Allow (the default) and Cancel.
class AuthPrompter {
 public:
  virtual ~AuthPrompter() = default;
  // Answers true for Allow, false for Cancel.
  virtual bool PromptForRight(const std::string& message, const std::string& informative) = 0;
  // The restart's text prompt, asked where the person is. nullopt leaves the prompt and its answer
  // to the standard streams, as a terminal has them.
  virtual std::optional<posix::PromptAnswer> AnswerTextPrompt(const std::string& /*prompt*/,
                                                              std::size_t /*maxLength*/) {
    return std::nullopt;
  }
};

// A toolkit as the entry uses it: the updater's GUI toolkit that also shows the host's prompt.
class PlatformToolkit : public GuiToolkit, public AuthPrompter {};

// What every toolkit is given.
struct ToolkitContext {
  HostServices& host;
  Transcript& transcript;
  Automation& automation;
};

std::unique_ptr<PlatformToolkit> CreateScriptedToolkit(const ToolkitContext& context);
std::unique_ptr<PlatformToolkit> CreateTerminalToolkit(const ToolkitContext& context);

// The Qt module, and the factory it exports under kQtToolkitFactorySymbol. The caller owns the
// toolkit it answers (nullptr when Qt cannot start).
inline constexpr const char* kQtToolkitModuleName = "libqvn-toolkit-qt.so";
inline constexpr const char* kQtToolkitFactorySymbol = "QvnCreateQtToolkit";

}  // namespace qvn

extern "C" qvn::PlatformToolkit* QvnCreateQtToolkit(const qvn::ToolkitContext* context);

namespace qvn {
using QtToolkitFactory = decltype(&QvnCreateQtToolkit);
}  // namespace qvn
