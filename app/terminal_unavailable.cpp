// Used only while the terminal toolkit is not part of the build: terminal runs fall back to the
// scripted toolkit.
#include "platform/toolkit_factory.h"

namespace qvn {

std::unique_ptr<PlatformToolkit> CreateTerminalToolkit(const ToolkitContext& context) {
  return CreateScriptedToolkit(context);
}

}  // namespace qvn
