// SPDX-License-Identifier: MIT
#include "tools/commands/machine_in_use_alert.h"

#include <unistd.h>

#include "machine/bundle_resources.h"
#include "machine/machine_lock.h"
#include "posix/gui_module.h"
#include "posix/own_executable.h"
#include "tools/flash_screen/flash_presentation.h"
#include "tools/flash_screen/flash_window_module.h"

namespace qvn::tools {
namespace {

// The bundle's icon file, as its information table names it; empty when it names none.
std::string IconFile(const std::filesystem::path& bundle) {
  const auto info = machine::ReadBundleInfo(posix::kAsNamed, bundle);
  if (!info || !info->icon) return {};
  const std::string& file = *info->icon;
  const auto dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return machine::FindResource(bundle, file.substr(0, dot), file.substr(dot + 1)).value_or("");
}

}  // namespace

void ShowMachineInUseWhereUnseen(const std::filesystem::path& bundle, const std::string& holder) {
  if (::isatty(STDIN_FILENO) != 0 || ::isatty(STDERR_FILENO) != 0 || !WindowWanted()) return;
  const auto executable = posix::OwnExecutable();
  if (!executable) return;
  const auto alert = posix::LoadModuleSymbol(executable->parent_path() / kFlashWindowModuleName,
                                             kMachineInUseAlertSymbol);
  if (!alert) return;
  machine::BindStringTables(bundle);
  const std::string icon = IconFile(bundle);
  std::string why;  // the module's own answer, across its C boundary; nothing to add to the line
  const auto show = reinterpret_cast<MachineInUseAlert>(*alert);
  show(&holder, &icon, &why);
}

std::string HolderInRefusal(const std::filesystem::path& dir, const std::string& refusal) {
  const std::string start = "the machine " + dir.string() + machine::kInUseByMark;
  return refusal.starts_with(start) ? refusal.substr(start.size()) : std::string();
}

}  // namespace qvn::tools
