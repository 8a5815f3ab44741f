// SPDX-License-Identifier: MIT
// The OS version check against the updater's minimum, and the shared requirement chain of the
// launch: OS version, machine model, board.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "controller/common_updater_controller.h"
#include "support/blank_text.h"

namespace qvn {
namespace {

constexpr std::int32_t kMinOSMajor = 10;
constexpr std::int32_t kMinOSMinor = 5;
constexpr std::int32_t kMinOSRelease = 7;

struct RunningVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t release = 0;
};

// One decimal conversion as formatted input reads it: white space, an optional sign, digits. A
// number beyond the 32-bit range is held at the nearest limit. Without a digit nothing is stored
// and the answer is no.
bool ScanDecimal(std::string_view text, std::size_t& pos, std::int32_t& number) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t at = pos;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t firstDigit = at;
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kMax + 1);
  if (at == firstDigit) return false;
  number = static_cast<std::int32_t>(std::clamp(negative ? -magnitude : magnitude, kMin, kMax));
  pos = at;
  return true;
}

// Reads "major.minor.release" from the front of text; scanning stops at the first character that
// does not fit, and the numbers it does not reach stay 0.
RunningVersion ScanDottedVersion(std::string_view text) {
  RunningVersion version;
  std::int32_t* const numbers[] = {&version.major, &version.minor, &version.release};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < std::size(numbers); ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') break;
      ++pos;
    }
    if (!ScanDecimal(text, pos, *numbers[i])) break;
  }
  return version;
}

std::string RecordValue(const std::map<std::string, std::string>& record, const std::string& key) {
  const auto found = record.find(key);
  return found == record.end() ? std::string() : found->second;
}

}  // namespace

bool CommonUpdaterController::HasMinOSVersionOf(std::int32_t major, std::int32_t Minor,
                                                std::int32_t Release) {
  const std::optional<std::map<std::string, std::string>> record = host_.SystemVersionRecord();
  if (!record) {
    Log("No %s", {host_.Names().systemVersionRecord});
    return false;
  }
  // A record without a version reads as 0.0.0, which no minimum accepts.
  const std::string product = RecordValue(*record, "ProductVersion");
  Log("OS version is %@ build %@.", {product, RecordValue(*record, "ProductBuildVersion")});

  const RunningVersion running = ScanDottedVersion(product);
  if (running.major != major) return running.major > major;
  if (running.minor != Minor) return running.minor > Minor;
  return running.release >= Release;
}

bool CommonUpdaterController::HasMinOSVersion() {
  // The OS-too-old dialog prints the minimum from these fields.
  fMinOSMaj = kMinOSMajor;
  fMinOSMin = kMinOSMinor;
  fMinOSRelease = kMinOSRelease;
  const bool met = HasMinOSVersionOf(kMinOSMajor, kMinOSMinor, kMinOSRelease);
  if (!met) showDialog(dialog::kOSTooOld);
  return met;
}

bool CommonUpdaterController::InitialRequirementsAreMet() {
  return HasMinOSVersion() && IsCorrectMachine() && IsCorrectBoardID();
}

}  // namespace qvn
