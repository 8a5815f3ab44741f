// SPDX-License-Identifier: MIT
#include "tools/flash_texts.h"

#include "machine/bundle_layout.h"
#include "machine/bundle_resources.h"
#include "posix/own_executable.h"
#include "tools/boot_target.h"

namespace qvn::tools {

// The target's own firmware path decides the bundle when there is one; otherwise it is looked for
// beside the running executable. If that path cannot be found, an empty path is passed on instead
// of failing.
std::filesystem::path FlasherBundle(const std::optional<BootTarget>& target) {
  if (target && !target->firmware.empty()) return machine::BundleHolding(target->firmware);
  const auto executable = machine::OwnExecutable();
  return machine::BundleBeside(executable ? executable->parent_path() : std::filesystem::path());
}

void BindFlashTexts(const std::optional<BootTarget>& target) {
  machine::BindStringTables(FlasherBundle(target));
}

}  // namespace qvn::tools
