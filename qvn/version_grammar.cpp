// SPDX-License-Identifier: MIT
// The version text grammar: blanks, a one- or two-digit major, a separator, a one- or two-digit
// minor, a stage character and a release of one or more digits; the rest is ignored. Digits are
// packed one per nibble, so "1.23f20" reads as 0x01, 0x23, 0x0F and 0x0020.
#include <optional>
#include <string_view>

#include "qvn/qvn_updater_controller.h"
#include "support/byte_text.h"

namespace qvn {
namespace {

// The release, read as packed nibbles, may not exceed this value (decimal 9999).
constexpr unsigned kMaxRelease = 9999;

class VersionReader {
 public:
  explicit VersionReader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // The digit's value at the current position, moving past it; nothing when there is none.
  std::optional<unsigned> Digit() {
    if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return std::nullopt;
    return static_cast<unsigned>(text_[pos_++] - '0');
  }
  // Any character but the end of the text, moving past it.
  std::optional<unsigned char> Character() {
    if (pos_ >= text_.size()) return std::nullopt;
    return static_cast<unsigned char>(text_[pos_++]);
  }
  bool Skip(char wanted) {
    if (pos_ >= text_.size() || text_[pos_] != wanted) return false;
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The stage character's value: digits count as themselves, letters of either case from 10 up.
std::uint8_t StageValue(unsigned char c) {
  if (c >= 0x30 && c <= 0x40) return static_cast<std::uint8_t>(c - 0x30);
  if (c >= 0x41 && c <= 0x60) return static_cast<std::uint8_t>(c - 0x37);
  if (c >= 0x61 && c <= 0x7F) return static_cast<std::uint8_t>(c - 0x57);
  return c;
}

struct ParsedVersion {
  std::uint8_t maj = 0, min = 0, build = 0;
  std::uint16_t release = 0;
};

std::optional<ParsedVersion> Parse(std::string_view text) {
  VersionReader reader(text);
  ParsedVersion version;
  reader.SkipBlanks();
  std::optional<unsigned> digit = reader.Digit();
  if (!digit) return std::nullopt;
  unsigned maj = *digit;
  if (!reader.Skip('.')) {
    // A two-digit major is followed by a separator that is not looked at.
    if (!(digit = reader.Digit()) || !reader.Character()) return std::nullopt;
    maj = maj * 16 + *digit;
  }
  if (!(digit = reader.Digit())) return std::nullopt;
  unsigned min = *digit;
  if ((digit = reader.Digit())) min = min * 16 + *digit;
  const std::optional<unsigned char> stage = reader.Character();
  if (!stage || !(digit = reader.Digit())) return std::nullopt;
  unsigned release = *digit;
  while ((digit = reader.Digit())) release = (release * 16 + *digit) & 0xFFFFu;
  if (release > kMaxRelease) return std::nullopt;
  version.maj = static_cast<std::uint8_t>(maj);
  version.min = static_cast<std::uint8_t>(min);
  version.build = StageValue(*stage);
  version.release = static_cast<std::uint16_t>(release);
  return version;
}

}  // namespace

bool QVNUpdaterController::parseFileVersion(const std::string& text, std::uint8_t& maj,
                                            std::uint8_t& min, std::uint8_t& build,
                                            std::uint16_t& release) {
  const std::string_view received = TextBeforeZero(std::string_view(text));
  const std::optional<ParsedVersion> version = Parse(received);
  if (!version) {
    Log("Error parsing file version '%s'.\n", {received});
    return false;
  }
  release = version->release;
  build = version->build;
  min = version->min;
  maj = version->maj;
  return true;
}

}  // namespace qvn
