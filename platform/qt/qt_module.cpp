// SPDX-License-Identifier: MIT
// The module's one entry point, looked up by the program's entry after it loads the module.
#include "platform/qt/qt_toolkit.h"
#include "platform/ui/display_check.h"

extern "C" __attribute__((visibility("default"))) qvn::PlatformToolkit* QvnCreateQtToolkit(
    const qvn::ToolkitContext* context) {
  if (context == nullptr || !qvn::qt::CanReachDisplay(qvn::qt::DisplaySession::FromEnvironment()))
    return nullptr;
  return new qvn::qt::QtToolkit(*context, qvn::qt::QtOptions::FromEnvironment(context->automation));
}
