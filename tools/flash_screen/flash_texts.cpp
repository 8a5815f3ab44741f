// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_texts.h"

#include "machine/bundle_resources.h"
#include "posix/own_executable.h"

namespace qvn::tools {

std::filesystem::path FlasherBundle(const std::string& firmware) {
  if (!firmware.empty())
    return std::filesystem::path(firmware).parent_path().parent_path().parent_path();
  const auto executable = machine::OwnExecutable();
  const auto folder = executable ? executable->parent_path() : std::filesystem::path();
  return (folder / ".." / "QVN Firmware Update.bnd").lexically_normal();
}

void BindFlashTexts(const std::string& firmware) {
  machine::BindStringTables(FlasherBundle(firmware));
}

}  // namespace qvn::tools
