// SPDX-License-Identifier: MIT
#include "tools/firmware/flasher_record.h"

namespace qvn::tools {

// Converts the flasher's record to hex and back, and puts it into words for a reader. The hex pair
// works on the raw bytes in stored order, while the descriptions go through the record's own
// accessors and MeaningOf.
std::string RecordToHex(const QVNUpdaterResult& record) {
  return BytesToHex(record.bytes.data(), record.bytes.size());
}

std::optional<QVNUpdaterResult> RecordFromHex(std::string_view hex) {
  auto bytes = HexToByteArray<QVNUpdaterResult::kSize>(hex);
  if (!bytes) return std::nullopt;
  return QVNUpdaterResult{*bytes};
}

std::string DescribeRecord(const QVNUpdaterResult& record) {
  return "line " + std::to_string(record.line()) + ", error 0x" + Hex16(record.error());
}

std::string MeaningText(const QVNUpdaterResult& record) {
  switch (MeaningOf(record)) {
    case LastFlashMeaning::kSuccessful:
      return "successful";
    case LastFlashMeaning::kMissingResources:
      return "missing or damaged resources";
    case LastFlashMeaning::kInterrupted:
      return "interrupted";
    // Leaves the switch for the shared return below, which also answers for a value outside the
    // enumerators.
    case LastFlashMeaning::kFailed:
      break;
  }
  return "failed";
}

}  // namespace qvn::tools
