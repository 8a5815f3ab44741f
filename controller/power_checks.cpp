// SPDX-License-Identifier: MIT
// The power checks: whether the AC adapter is connected, and whether the battery holds a given
// charge.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controller/common_updater_controller.h"
#include "support/int32_range.h"

namespace qvn {
namespace {

constexpr std::int32_t kACAttachedFlag = 1;

// The number stored under key in a dictionary, when there is one that fits in 32 bits.
std::optional<std::int32_t> Int32Entry(const RegistryValue& dictionary, std::string_view key) {
  const RegistryValue* value = dictionary.Find(key);
  if (value == nullptr || value->kind != kRegistryKindNumber) return std::nullopt;
  if (!FitsInInt32(value->number)) return std::nullopt;
  return static_cast<std::int32_t>(value->number);
}

// The first dictionary of the battery information array decides; other elements are skipped.
const RegistryValue* FirstDictionary(const RegistryValue& array) {
  if (array.kind != kRegistryKindArray) return nullptr;
  for (const RegistryValue& element : array.array)
    if (element.kind == kRegistryKindDictionary) return &element;
  return nullptr;
}

}  // namespace

bool CommonUpdaterController::VerifyPluggedIn() {
  RegistryPort port = kNoHandle;
  if (host_.RegistryOpen(port) != 0) return false;
  // The array is a value of this call: leaving the scope gives it back on every path.
  const BatteryInfo battery = host_.CopyBatteryInfo(port);
  if (battery.status != 0) {
    // A machine that keeps no battery information runs on mains power.
    Log("%s returned 0x%x, 0xe00002c7 is expected if no batteryInfo",
        {host_.Names().copyBatteryInfo, battery.status});
    return true;
  }
  if (!battery.info) return false;
  const RegistryValue* first = FirstDictionary(*battery.info);
  if (first == nullptr) return false;
  const std::optional<std::int32_t> flags = Int32Entry(*first, "Flags");
  return flags && (*flags & kACAttachedFlag) != 0;
}

bool CommonUpdaterController::HasMinBatteryCharge(std::int32_t percent) {
  const PowerSourcesSnapshot snapshot = host_.CopyPowerSourcesInfo();
  const auto answer = [&](bool met) {
    if (snapshot != kNoHandle) host_.PowerSourcesRelease(snapshot);
    return met;
  };
  const PowerSource battery = host_.GetActiveBattery(snapshot);
  if (battery == kNoHandle) {
    Log("No battID, must be desktop");
    return answer(true);
  }
  const std::optional<RegistryValue> description =
      host_.GetPowerSourceDescription(snapshot, battery);
  if (!description) {
    Log("No power sources description");
    return answer(false);
  }
  // Without a charge reading the battery cannot count as charged enough.
  const std::optional<std::int32_t> charge = Int32Entry(*description, "Current Capacity");
  if (!charge) {
    Log("No Current Capacity in power source description");
    return answer(false);
  }
  Log("charge=%d ", {*charge});
  return answer(*charge >= percent);
}

}  // namespace qvn
