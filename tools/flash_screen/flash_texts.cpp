// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_texts.h"

#include "machine/bundle_resources.h"
#include "posix/own_executable.h"
#include "tools/firmware/boot_target.h"

namespace qvn::tools {

std::filesystem::path FlasherBundle(const std::optional<BootTarget>& target) {
  if (target && !target->firmware.empty())
    return std::filesystem::path(target->firmware).parent_path().parent_path().parent_path();
  const auto executable = machine::OwnExecutable();
  const auto folder = executable ? executable->parent_path() : std::filesystem::path();
  return (folder / ".." / "QVN Firmware Update.bnd").lexically_normal();
}

void BindFlashTexts(const std::optional<BootTarget>& target) {
  machine::BindStringTables(FlasherBundle(target));
}

}  // namespace qvn::tools
