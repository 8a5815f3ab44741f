// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_texts.h"

#include "machine/bundle_layout.h"
#include "machine/bundle_resources.h"
#include "posix/own_executable.h"

namespace qvn::tools {

// A staged flasher decides the bundle; if the program's own path cannot be found either, the
// search gets an empty path.
std::filesystem::path FlasherBundle(const std::string& firmware) {
  if (!firmware.empty()) return machine::BundleHolding(firmware);
  const auto executable = posix::OwnExecutable();
  return machine::BundleBeside(executable ? executable->parent_path() : std::filesystem::path());
}

// Call before any Tr whose text should come from this bundle.
void BindFlashTexts(const std::string& firmware) {
  machine::BindStringTables(FlasherBundle(firmware));
}

}  // namespace qvn::tools
