// SPDX-License-Identifier: MIT
#include "platform/scripted/scripted_interface.h"

#include "platform/toolkit_titles.h"

namespace qvn::scripted {

ScriptedWindow::ScriptedWindow() : title_(kWindowTitle) {}

// ApplicationMain sets delegate before it announces the launch, so it can be dereferenced here.
void ScriptedApplication::Terminate(Sender) { automation_.RequestTerminate(*delegate, *this); }

}  // namespace qvn::scripted
