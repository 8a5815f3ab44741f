// SPDX-License-Identifier: MIT
#include <algorithm>
#include <iostream>

#include "machine/firmware_signature.h"
#include "machine/lossless_text.h"
#include "machine/machine_dir.h"
#include "machine/machine_setup.h"
#include "posix/own_executable.h"
#include "support/exit_status.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/commands/machine_hold.h"
#include "tools/commands/qvn_version_note.h"
#include "tools/firmware/crash_point.h"

namespace qvn::tools {
namespace {

// The values end up as lines of the system-version record and texts of machine.json: a control
// character would break the record's lines, and JSON texts are UTF-8.
Status CheckPrintable(const std::string& flag, const std::string& value) {
  if (HoldsControlCharacter(value)) return Fail(flag + ": the value holds a control character");
  if (value.empty()) return Fail(flag + ": the value is empty");
  if (!machine::IsValidUtf8(value)) return Fail(flag + ": the value is not UTF-8");
  return {};
}

// "--firmware-keys": keys in hex apart by commas, "none" for an empty list (the firmware trusts
// nothing), "unchecked" for a firmware that holds no keys and checks no signature.
Result<std::optional<machine::FirmwareKeys>> FirmwareKeysOf(const std::string& value) {
  if (value == "unchecked") return std::optional<machine::FirmwareKeys>();
  machine::FirmwareKeys keys;
  if (value == "none") return std::optional<machine::FirmwareKeys>(keys);
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t end = std::min(value.find(',', start), value.size());
    const auto key =
        machine::FirmwareKeyFromHex(std::string_view(value).substr(start, end - start));
    if (!key)
      return Fail(
          "--firmware-keys: expected keys of 64 hex digits apart by commas, \"none\" or "
          "\"unchecked\"");
    keys.push_back(*key);
    start = end + 1;
  }
  return std::optional<machine::FirmwareKeys>(keys);
}

Result<machine::NewMachineSettings> SettingsOf(const CommandArguments& read) {
  machine::NewMachineSettings settings = machine::BuildMachineSettings();
  for (auto [flag, setting] :
       {std::pair{"--model", &settings.model}, std::pair{"--qvn-version", &settings.qvnVersion},
        std::pair{"--os", &settings.osVersion}}) {
    const auto value = read.Value(flag);
    if (!value) continue;
    if (auto printable = CheckPrintable(flag, *value); !printable)
      return std::move(printable).error();
    *setting = *value;
  }
  if (const auto value = read.Value("--firmware-keys")) {
    auto keys = FirmwareKeysOf(*value);
    if (!keys) return std::move(keys).error();
    settings.firmwareKeys = std::move(*keys);
  }
  return settings;
}

}  // namespace

Result<int> InitCommand(const CommandArguments& read) {
  const machine::MachineDir machine(read.dir);
  const auto settings = SettingsOf(read);
  if (!settings) return settings.error();
  const auto held = HoldNewMachine(machine.dir(), read.Has("--wait"));
  if (!held) return held.error();
  std::error_code failure;
  if (std::filesystem::exists(machine.machineJson(), failure))
    return Fail(machine.dir().string() + " already holds a machine; remove it first");
  const auto executable = posix::OwnExecutable();
  if (!executable) return executable.error();
  if (auto made = machine::InitMachine(machine.dir(), *settings,
                                       machine::MachineToolsDir(executable->parent_path()),
                                       CrashPointForTests);
      !made)
    return std::move(made).error();
  // Any version is taken, as scenarios need odd ones; one that is none is named.
  if (const auto note = QvnVersionNote(settings->qvnVersion))
    std::cerr << ReportLine(kMachineProgram, "--qvn-version " + *note) << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
