// The module's one entry point, looked up by the program's entry after it loads the module.
#include <cstdlib>

#include "platform/qt/qt_toolkit.h"

extern "C" __attribute__((visibility("default"))) qvn::PlatformToolkit* QvnCreateQtToolkit(
    const qvn::ToolkitContext* context) {
  // Without a platform to show windows on, Qt would stop the process; the entry decides instead.
  const bool platform =
      std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (context == nullptr || !platform) return nullptr;
  return new qvn::qt::QtToolkit(*context, qvn::qt::QtOptions::FromEnvironment(context->automation));
}
