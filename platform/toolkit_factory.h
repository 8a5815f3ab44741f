// SPDX-License-Identifier: MIT
// Creating a GUI toolkit for the program's entry. Each toolkit is built apart from the core and
// from the others: the scripted and terminal toolkits are static libraries, the Qt toolkit is a
// shared module (kQtToolkitModuleName, beside the executable) that the entry loads only when Qt is
// chosen, so that scripted and terminal runs never load Qt.
#pragma once

#include <memory>

#include "platform/auth_prompter.h"
#include "platform/gui_toolkit.h"
#include "platform/host_services.h"

namespace qvn {

// The transcript and the automation answers (platform/automation/): the toolkits that use them
// include them there.
class Automation;
class Transcript;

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
