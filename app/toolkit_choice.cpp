// SPDX-License-Identifier: MIT
#include "app/toolkit_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/automation/automation.h"
#include "posix/gui_module.h"
#include "posix/own_executable.h"
#include "support/automation_variables.h"
#include "support/report_line.h"

namespace qvn {
namespace {

// The Qt module beside the running executable, found by its full path, never by a search.
std::filesystem::path QtModulePath() {
  const auto executable = posix::OwnExecutable();
  return (executable ? *executable : std::filesystem::path()).parent_path() / kQtToolkitModuleName;
}

// Loads the module and asks it for a toolkit, or says why there is none.
Result<std::unique_ptr<PlatformToolkit>> LoadQtToolkit(const ToolkitContext& context) {
  const auto factory = posix::LoadModuleSymbol(QtModulePath(), kQtToolkitFactorySymbol);
  if (!factory) return factory.error();
  std::unique_ptr<PlatformToolkit> toolkit(reinterpret_cast<QtToolkitFactory>(*factory)(&context));
  if (!toolkit) return Fail("no display can be reached (" + posix::DisplayNames() + ")");
  return toolkit;
}

// With a display the Qt toolkit is tried; when it cannot start, standard error says why before
// the fallback is used.
std::unique_ptr<PlatformToolkit> DefaultToolkit(const ToolkitContext& context) {
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (posix::DisplayNamed()) {
    std::error_code failure;
    std::string error = QtModulePath().string() + " is missing";
    if (std::filesystem::exists(QtModulePath(), failure)) {
      auto toolkit = LoadQtToolkit(context);
      if (toolkit) return std::move(*toolkit);
      error = toolkit.error().message;
    }
    std::cerr << ReportLine(kUpdaterProgram, "the Qt toolkit cannot start: " + error +
                                                 "; using the " +
                                                 (terminal ? "terminal" : "scripted") + " toolkit")
              << std::endl;
  }
  if (terminal) return CreateTerminalToolkit(context);
  return CreateScriptedToolkit(context);
}

}  // namespace

std::unique_ptr<PlatformToolkit> ChooseToolkit(const ToolkitContext& context) {
  const char* chosen = std::getenv(kToolkitVariable);
  if (chosen == nullptr || *chosen == '\0') return DefaultToolkit(context);  // empty: as unset
  const std::string name(chosen);
  if (name == "scripted") return CreateScriptedToolkit(context);
  if (name == "terminal") return CreateTerminalToolkit(context);
  if (name == "qt") {
    auto toolkit = LoadQtToolkit(context);
    if (toolkit) return std::move(*toolkit);
    context.automation.Fail(std::string(kToolkitVariable) + ": qt: " + toolkit.error().message);
  }
  context.automation.Fail(std::string(kToolkitVariable) + ": \"" + name +
                          "\" is not a toolkit (qt, terminal, scripted)");
}

}  // namespace qvn
