// SPDX-License-Identifier: MIT
// Whether this machine gets the update: a controller without a real version always does, after
// the reset advice; otherwise the board's table of version texts decides.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "qvn/qvn_updater_controller.h"
#include "support/blank_text.h"

namespace qvn {
namespace {

// Board 41: releases of "1.23f" below this value, read as hexadecimal, get the update.
constexpr std::uint32_t kBoard41ReleaseBound = 0x17;
constexpr std::string_view kBoard41Prefix = "1.23f";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameVersion(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsAnyOf(std::string_view version, std::initializer_list<std::string_view> candidates) {
  return std::ranges::any_of(candidates,
                             [version](std::string_view c) { return SameVersion(version, c); });
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>(AsciiLower(c) - 'a' + 10);
}

// Reads text as the formatted-input pattern "1.23f%x" does on the host: the prefix exactly, then
// white space, an optional sign, an optional 0x, and hexadecimal digits, converted as an unsigned
// 32-bit number (saturating on overflow, negated after a minus sign). The whole number counts: a
// value beyond 16 bits is no release of this board, and cutting it to its low bits would make
// 1.23f10016 look older than 1.23f17. Nothing when the prefix or the digits are missing.
std::optional<std::uint32_t> ScanBoard41Release(std::string_view text) {
  if (!text.starts_with(kBoard41Prefix)) return std::nullopt;
  std::size_t pos = kBoard41Prefix.size();
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  while (IsSpace(at(pos))) ++pos;
  const bool negative = at(pos) == '-';
  if (at(pos) == '-' || at(pos) == '+') ++pos;
  // A 0x prefix counts only before a digit; "0x" alone reads as the number 0.
  if (at(pos) == '0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X') && IsHexDigit(at(pos + 2)))
    pos += 2;
  if (!IsHexDigit(at(pos))) return std::nullopt;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; IsHexDigit(at(pos)); ++pos) {
    value = value * 16 + HexValue(at(pos));
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (negative && !overflow) value = (0x100000000ull - value) & 0xFFFFFFFFull;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

bool QVNUpdaterController::isQVNResetNeeded() {
  if (!fCurrentVersionString || !IsAnyOf(*fCurrentVersionString, {"0", "0.000"})) return false;
  showDialog(dialog::kResetNeeded);
  return true;
}

bool QVNUpdaterController::isUpdateNeeded() {
  if (isQVNResetNeeded()) return true;
  // Without a version text, or with one the board's table does not cover, nothing is updated.
  if (fCurrentVersionString) {
    const std::string_view version = *fCurrentVersionString;
    if (fMachineType == kMachine41) {
      if (SameVersion(version, "1.23f20")) return NotUpdating(true);
      if (SameVersion(version, "1.23f17")) return true;
      const std::optional<std::uint32_t> release = ScanBoard41Release(version);
      if (release && *release < kBoard41ReleaseBound) return true;
    } else if (fMachineType == kMachine57) {
      if (SameVersion(version, "1.34f8")) return NotUpdating(true);
      if (IsAnyOf(version, {"1.34f2", "1.34f3", "1.34f5"})) return true;
    }
  }
  return NotUpdating(false);
}

bool QVNUpdaterController::NotUpdating(bool upToDate) {
  if (upToDate)
    showUpToDate();
  else
    showDialog(dialog::kNoUpdate);
  return false;
}

}  // namespace qvn
