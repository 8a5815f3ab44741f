// SPDX-License-Identifier: MIT
// The record the simulated flasher leaves as "QvnFlasherResult" of VorlixEFINVRAM, its hex form in
// machine.json ({"data": HEX}: the sixteen bytes in stored order), and how the machine's tools
// describe it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/hex_text.h"
#include "support/qvn_updater_result.h"

namespace qvn::tools {

std::string RecordToHex(const QVNUpdaterResult& record);
// The record of 32 hex digits (either case), or nullopt.
std::optional<QVNUpdaterResult> RecordFromHex(std::string_view hex);

// "line 300, error 0x8000000000000007": the fields as the updater reads them.
std::string DescribeRecord(const QVNUpdaterResult& record);

// "successful", "missing or damaged resources", "interrupted" or "failed": what the record means to
// the person reading it.
std::string MeaningText(const QVNUpdaterResult& record);

}  // namespace qvn::tools
