// SPDX-License-Identifier: MIT
#include "tools/firmware/flasher_record.h"

#include <algorithm>
#include <cctype>

namespace qvn::tools {

std::string RecordToHex(const QVNUpdaterResult& record) {
  return BytesToHex(record.bytes.data(), record.bytes.size());
}

std::optional<QVNUpdaterResult> RecordFromHex(std::string_view hex) {
  if (hex.size() != 2 * QVNUpdaterResult::kSize) return std::nullopt;
  const std::optional<std::string> bytes = HexToBytes(hex);
  if (!bytes) return std::nullopt;
  QVNUpdaterResult record;
  std::copy(bytes->begin(), bytes->end(), record.bytes.begin());
  return record;
}

bool IsRecordHex(std::string_view text) {
  return text.size() == 2 * QVNUpdaterResult::kSize &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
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
    case LastFlashMeaning::kFailed:
      break;
  }
  return "failed";
}

}  // namespace qvn::tools
