#include "app/toolkit_choice.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "machine/own_executable.h"
#include "support/message_line.h"

namespace qvn {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// "DISPLAY=:0, WAYLAND_DISPLAY unset": where the toolkit looked for a display.
std::string DisplayNames() {
  std::string names;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!names.empty()) names += ", ";
    names += name;
    names += Set(name) ? "=" + std::string(std::getenv(name)) : " unset";
  }
  return names;
}

// The Qt module beside the running executable, found by its full path, never by a search.
std::filesystem::path QtModulePath() {
  const auto executable = machine::OwnExecutable();
  return (executable ? *executable : std::filesystem::path()).parent_path() / kQtToolkitModuleName;
}

// Loads the module and asks it for a toolkit; nullptr with a message when that fails.
std::unique_ptr<PlatformToolkit> LoadQtToolkit(const ToolkitContext& context, std::string& error) {
  const auto module = QtModulePath();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = dlerror();
    return nullptr;
  }
  const auto factory = reinterpret_cast<QtToolkitFactory>(dlsym(handle, kQtToolkitFactorySymbol));
  if (factory == nullptr) {
    error = module.string() + ": no " + kQtToolkitFactorySymbol;
    return nullptr;
  }
  std::unique_ptr<PlatformToolkit> toolkit(factory(&context));
  if (!toolkit) error = "no display can be reached (" + DisplayNames() + ")";
  return toolkit;
}

// With a display the Qt toolkit is tried; when it cannot start, standard error says why before
// the fallback is used.
std::unique_ptr<PlatformToolkit> DefaultToolkit(const ToolkitContext& context) {
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) {
    std::error_code failure;
    std::string error;
    if (!std::filesystem::exists(QtModulePath(), failure))
      error = QtModulePath().string() + " is missing";
    else if (auto toolkit = LoadQtToolkit(context, error))
      return toolkit;
    std::cerr << "qvn-updater: "
              << MessageLine("the Qt toolkit cannot start: " + error + "; using the " +
                             (terminal ? "terminal" : "scripted") + " toolkit")
              << std::endl;
  }
  if (terminal) return CreateTerminalToolkit(context);
  return CreateScriptedToolkit(context);
}

}  // namespace

std::unique_ptr<PlatformToolkit> ChooseToolkit(const ToolkitContext& context) {
  const char* chosen = std::getenv("QVN_TOOLKIT");
  if (chosen == nullptr || *chosen == '\0') return DefaultToolkit(context);  // empty: as unset
  const std::string name(chosen);
  if (name == "scripted") return CreateScriptedToolkit(context);
  if (name == "terminal") return CreateTerminalToolkit(context);
  if (name == "qt") {
    std::string error;
    if (auto toolkit = LoadQtToolkit(context, error)) return toolkit;
    context.automation.Fail("QVN_TOOLKIT: qt: " + error);
  }
  context.automation.Fail("QVN_TOOLKIT: \"" + name +
                          "\" is not a toolkit (qt, terminal, scripted)");
}

}  // namespace qvn
