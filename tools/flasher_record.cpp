/*
 * Builds the flasher's result record and converts it to and from hex text, byte by byte in stored
 * order, so that a record survives the round trip unchanged.
 */
#include "tools/flasher_record.h"

#include <charconv>
#include <sstream>

namespace qvn::tools {

QVNUpdaterResult MakeFlasherRecord(std::uint16_t line, std::uint64_t error) {
  QVNUpdaterResult record;
  record.bytes[QVNUpdaterResult::kLineOffset] = static_cast<std::uint8_t>(line & 0xff);
  record.bytes[QVNUpdaterResult::kLineOffset + 1] = static_cast<std::uint8_t>(line >> 8);
  for (std::size_t i = 0; i < 8; ++i)
    record.bytes[QVNUpdaterResult::kErrorOffset + i] =
        static_cast<std::uint8_t>((error >> (8 * i)) & 0xff);
  return record;
}

std::string BytesToHex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return hex;
}

std::string RecordToHex(const QVNUpdaterResult& record) {
  return BytesToHex(record.bytes.data(), record.bytes.size());
}

std::optional<QVNUpdaterResult> RecordFromHex(std::string_view hex) {
  if (hex.size() != 2 * QVNUpdaterResult::kSize) return std::nullopt;
  QVNUpdaterResult record;
  for (std::size_t i = 0; i < QVNUpdaterResult::kSize; ++i) {
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, byte, 16);
    // from_chars stops quietly at the first character that is no hex digit: "4g" gives 4 without
    // an error, and only the end pointer shows that a digit was left over.
    if (error != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
    record.bytes[i] = static_cast<std::uint8_t>(byte);
  }
  return record;
}

std::string DescribeRecord(const QVNUpdaterResult& record) {
  std::ostringstream text;
  text << "line " << record.line() << ", error 0x" << std::hex;
  // The width holds for the next output only, so it is set after the literal text; the line number
  // was printed before std::hex and stays decimal.
  text.width(16);
  text.fill('0');
  text << record.error();
  return text.str();
}

}  // namespace qvn::tools
