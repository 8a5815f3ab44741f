// The record the simulated flasher leaves as "QvnFlasherResult" of VorlixEFINVRAM, and its hex
// form in machine.json ({"data": HEX}: the sixteen bytes in stored order).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine_directory.h"
#include "qvn/qvn_updater_result.h"

namespace qvn::tools {

using machine::kFlashAborted;
using machine::kFlashLoadError;
using machine::kResourcesLine;

QVNUpdaterResult MakeFlasherRecord(std::uint16_t line, std::uint64_t error);

// Lower-case hex digits of bytes, two per byte, in order.
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);
std::string RecordToHex(const QVNUpdaterResult& record);
// The record of 32 hex digits (either case), or nullopt.
std::optional<QVNUpdaterResult> RecordFromHex(std::string_view hex);

// "line 300, error 0x8000000000000007": the fields as the updater reads them.
std::string DescribeRecord(const QVNUpdaterResult& record);

}  // namespace qvn::tools
