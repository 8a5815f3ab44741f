#include "tools/flash_texts.h"

#include "machine/bundle_resources.h"
#include "tools/boot_target.h"
#include "tools/machine_commands.h"

namespace qvn::tools {

std::filesystem::path FlasherBundle(const std::optional<BootTarget>& target) {
  if (target && !target->firmware.empty())
    return std::filesystem::path(target->firmware).parent_path().parent_path().parent_path();
  return (OwnExecutable().parent_path() / ".." / "QVN Firmware Update.bnd").lexically_normal();
}

void BindFlashTexts(const std::optional<BootTarget>& target) {
  machine::BindStringTables(FlasherBundle(target));
}

}  // namespace qvn::tools
