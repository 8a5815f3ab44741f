#include "tools/flasher_record.h"

namespace qvn::tools {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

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

std::optional<std::string> HexToBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigitValue(hex[i]);
    const int low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::optional<std::uint64_t> ParseStatusHex(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace qvn::tools
