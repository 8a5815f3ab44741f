// SPDX-License-Identifier: MIT
// Choosing the GUI toolkit by QVN_TOOLKIT (qt, terminal, scripted), or by what the session offers.
#pragma once

#include <memory>

#include "platform/toolkit_factory.h"

namespace qvn {

// The toolkit the run uses. An unknown QVN_TOOLKIT, or a Qt toolkit that was asked for and cannot
// be loaded, stops the program (status 3). Without the variable: qt where a display is available
// and the Qt module is there and starts, else terminal where standard input and output are
// terminals, else scripted.
std::unique_ptr<PlatformToolkit> ChooseToolkit(const ToolkitContext& context);

}  // namespace qvn
