// SPDX-License-Identifier: MIT
// What bootmark stages for the next boot (DIR/boot-target.json) and how its command line reads.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

struct BootTarget {
  std::string mount;
  std::string firmware;  // the EFI application the firmware starts
  std::string payload;   // the file handed to it
  std::string options;   // its command line, as one text
  bool verbose = false;

  bool operator==(const BootTarget&) const = default;
};

// Reads "-mount PATH -firmware FILE -payload FILE -options TEXT [--verbose]": each option once,
// in any order; or the line naming what is wrong.
Result<BootTarget> ParseBootmarkArguments(const std::vector<std::string>& args);

nlohmann::ordered_json BootTargetToJson(const BootTarget& target);
// nullopt when the document is not a boot target (a field missing or of the wrong kind).
std::optional<BootTarget> BootTargetFromJson(const nlohmann::ordered_json& document);

}  // namespace qvn::tools
