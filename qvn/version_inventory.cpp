// SPDX-License-Identifier: MIT
// The controller's current firmware versions, read from the QVN driver's registry service: the
// main controller's version for the window and the decision, and the first secondary controller's
// version for the second pair of labels.
#include <algorithm>
#include <optional>
#include <string_view>

#include "qvn/qvn_updater_controller.h"
#include "support/byte_text.h"
#include "support/decimal_digits.h"
#include "support/int32_range.h"
#include "support/qvn_service.h"

namespace qvn {
namespace {

constexpr std::string_view kSlaveVersionPrefix = "qvn-version-";
// The main version is handed on through a buffer of this size, its terminating zero included.
constexpr std::size_t kVersionBufferSize = 128;

// The text as single-byte Western (Latin-1) characters, or nothing when one of its characters has
// no such form or the text is not valid UTF-8.
std::optional<std::string> ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      continue;
    }
    // Only the two-byte forms of U+0080 to U+00FF have a single-byte equivalent.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    const auto trail = static_cast<unsigned char>(utf8[++i]);
    if ((trail & 0xC0) != 0x80) return std::nullopt;
    out.push_back(static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F)));
  }
  return out;
}

// n when name is "qvn-version-%d" filled with a number n of 1 or more, exactly as the format
// writes it: no sign, no leading zero.
std::optional<std::int32_t> SlaveNumber(std::string_view name) {
  if (!name.starts_with(kSlaveVersionPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kSlaveVersionPrefix.size());
  if (digits.starts_with('0')) return std::nullopt;
  const std::optional<std::uint32_t> n = DecimalDigitsValue(digits);
  if (!n || !FitsInInt32(*n)) return std::nullopt;
  return static_cast<std::int32_t>(*n);
}

// The numbers from 1 up to the count minus one that name a property of the service, in increasing
// order: a lookup of every number would find nothing more, and a count of billions would take
// minutes.
std::vector<std::int32_t> SlaveNumbers(const std::vector<std::string>& names, std::int32_t count) {
  std::vector<std::int32_t> numbers;
  for (const std::string& name : names)
    if (const std::optional<std::int32_t> n = SlaveNumber(name); n && *n < count)
      numbers.push_back(*n);
  std::ranges::sort(numbers);
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

bool QVNUpdaterController::GetCurrentVersions() {
  RegistryEntry service = kNoHandle;
  const ServiceLookup lookup = host_.RegistryServiceByName(kQvnService, service);
  if (lookup == ServiceLookup::kNoDictionary) {
    Log("No dictionary");
    return false;
  }
  if (lookup == ServiceLookup::kNoEntry) {
    Log("No entry");
    return false;
  }
  const std::optional<RegistryValue> version =
      host_.RegistryCopyProperty(service, kQvnVersionProperty);
  ReadQVNCount(service);
  if (fQVNCount > 1) ReadSlaveVersions(service);
  host_.RegistryRelease(service);

  if (!version) {
    Log("No qvn-version");
    return false;
  }
  if (version->kind != kRegistryKindString) {
    Log("Not a string");
    return false;
  }
  const std::optional<std::string> converted = ToLatin1(version->text);
  if (!converted || converted->size() >= kVersionBufferSize) {
    Log("Can't get string ref");
    return false;
  }
  // The window, the decision and the parser all see the text as the registry gave it.
  const std::string current(TextBeforeZero(std::string_view(version->text)));
  fCurrentVersionString = current;
  fibCurrentVersion->SetStringValue(current);
  parseFileVersion(current, gCurrentMajVersion, gCurrentMinVersion, gCurrentBuildVersion,
                   gCurrentReleaseVersion);
  return true;
}

void QVNUpdaterController::ReadQVNCount(RegistryEntry service) {
  const std::optional<RegistryValue> count = host_.RegistryCopyProperty(service, "qvn-count");
  if (!count) {
    fQVNCount = 1;
  } else if (count->kind != kRegistryKindNumber) {
    Log("qvn-count Not a number");
  } else if (!FitsInInt32(count->number)) {
    Log("Can't get number value of qvn-count");
  } else {
    fQVNCount = static_cast<std::int32_t>(count->number);
    Log("qvn-count %d", {fQVNCount});
  }
}

void QVNUpdaterController::ReadSlaveVersions(RegistryEntry service) {
  std::vector<std::string> versions;
  for (const std::int32_t n : SlaveNumbers(host_.RegistryPropertyNames(service), fQVNCount)) {
    const std::optional<RegistryValue> value =
        host_.RegistryCopyProperty(service, FormatText("qvn-version-%d", {n}));
    if (!value) continue;
    if (value->kind == kRegistryKindString)
      versions.push_back(value->text);
    else
      Log("qvn-version-%d not a string type", {n});
  }
  if (versions.empty()) versions.emplace_back("0.000");
  fSlaveQVNVersions = std::move(versions);
  fibSlaveQVNVersion->SetStringValue(fSlaveQVNVersions->front());
  fibSlaveQVNVersionLabel->SetHidden(false);
  fibSlaveQVNVersion->SetHidden(false);
}

}  // namespace qvn
