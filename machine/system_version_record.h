// SPDX-License-Identifier: MIT
// The machine's system-version record, DIR/root/etc/halcyra-release: KEY=VALUE lines.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "machine/machine_dir.h"
#include "support/result.h"

namespace qvn::machine {

using SystemVersion = std::map<std::string, std::string>;

// The record's keys and values: a line without "=" is skipped, a carriage return before the line
// feed is dropped, the value is everything after the first "=".
SystemVersion ParseSystemVersionRecord(const std::string& text);

// The record of the machine, nullopt when there is none, or "FILE: why" when it is there but
// cannot be read.
Result<std::optional<SystemVersion>> ReadSystemVersionRecord(const MachineDir& machine);

}  // namespace qvn::machine
