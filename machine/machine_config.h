// SPDX-License-Identifier: MIT
// The hardware and host state of a simulated machine, as DIR/machine.json holds it. Loading is
// strict: every key is optional and has a default, but a file that is not JSON, an unknown key or a
// value of the wrong kind is refused with one line "FILE: KEY.PATH: what is wrong".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/firmware_signature.h"
#include "machine/machine_directory.h"
#include "support/last_repeats.h"
#include "support/qvn_updater_result.h"
#include "support/registry_value.h"
#include "support/result.h"

namespace qvn::machine {

class MachineDir;

enum class FlasherResult { kSuccess, kAborted, kError };

// What the simulated flasher does at one boot.
struct FlasherOutcome {
  FlasherResult result = FlasherResult::kSuccess;
  std::uint64_t error = kFlashLoadError;  // the record's error, for kError
  std::uint16_t line = 0;                 // the record's line, for kError
};

struct MachineConfig {
  struct Registry {
    std::int32_t openStatus = 0;
    bool serviceMatchingFails = false;              // "service_matching": "fails"
    std::map<std::string, RegistryValue> entries;   // by path; each a dictionary of properties
    std::map<std::string, RegistryValue> services;  // by name; each a dictionary of properties
  } registry;

  struct Power {
    std::int32_t batteryInfoStatus = 0;        // 0xe00002c7 and the like, as a 32-bit status
    std::optional<RegistryValue> batteryInfo;  // an array when present
    bool activeBattery = true;
    std::optional<RegistryValue> batteryDescription;  // a dictionary when present
  } power;

  struct Auth {
    // Each used one per call, the last one repeated.
    LastRepeats<std::int32_t> create;
    LastRepeats<std::int32_t> obtain;
    bool obtainAsks = false;  // "obtain_status": "ask"
    LastRepeats<std::int32_t> execute;
  } auth;

  LastRepeats<std::int16_t> systemEventStatus;
  bool loginkeeperRunning = true;
  std::vector<FlasherOutcome> flasher{FlasherOutcome{}};  // one per boot, the last repeated
  // The makers' public keys the machine's firmware holds ("firmware_keys"); nullopt: a firmware
  // without keys, which flashes payloads unchecked.
  std::optional<FirmwareKeys> firmwareKeys;
};

// Parses the text of a machine file; fileName names it in the error line, which is one line of
// bounded length whatever the file holds; its kind is kUnusableMachine.
Result<MachineConfig> ParseMachineConfig(std::string_view text, const std::string& fileName);
// Reads and parses DIR/machine.json.
Result<MachineConfig> LoadMachineConfig(const MachineDir& machine);

}  // namespace qvn::machine
