// The record the simulated flasher leaves as "QvnFlasherResult" of VorlixEFINVRAM, and its hex
// form in machine.json ({"data": HEX}: the sixteen bytes in stored order).
#pragma once

#include <cstdint>
#include <string>

#include "qvn/qvn_updater_result.h"

namespace qvn::tools {

// The line the updater reports as missing or damaged resources.
inline constexpr std::uint16_t kResourcesLine = 411;
// The EFI status the flasher reports when it cannot load what was staged.
inline constexpr std::uint64_t kEfiLoadError = 0x8000000000000001ull;

QVNUpdaterResult MakeFlasherRecord(std::uint16_t line, std::uint64_t error);

// Lower-case hex digits of bytes, two per byte, in order.
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);
std::string RecordToHex(const QVNUpdaterResult& record);

// "line 300, error 0x8000000000000007": the fields as the updater reads them.
std::string DescribeRecord(const QVNUpdaterResult& record);

}  // namespace qvn::tools
