// SPDX-License-Identifier: MIT
#include "machine/power_request.h"

#include "machine/machine_directory.h"
#include "machine/state_json.h"

namespace qvn::machine {
namespace {

// Arrays and scalars are turned away before find. A document that passes holds "requested" as one
// of the two words, so the at() and get in ReadPowerRequest cannot throw.
bool IsRequest(const Json& document) {
  if (!document.is_object()) return false;
  const auto requested = document.find("requested");
  return requested != document.end() && (*requested == "restart" || *requested == "shutdown");
}

}  // namespace

Status WritePowerRequest(const MachineDir& machine, const PowerRequest& request) {
  const Json document = {{"requested", request.requested}, {"by", request.by}};
  return WriteStateJson(machine.held(), machine.power(), document);
}

Result<std::optional<PowerRequest>> ReadPowerRequest(const MachineDir& machine) {
  const auto file = machine.power();
  auto read = ReadStateJson(machine.held(), file);
  if (!read) return std::move(read).error();
  // The outer result carries a failed read, the inner optional an absent file.
  if (!*read) return std::nullopt;
  const Json& document = **read;
  if (!IsRequest(document)) return Fail(file.string() + ": not a restart or shut-down request");
  // A missing or non-string "by" does not spoil the request: {"requested": "restart", "by": 5}
  // reads as a restart with an empty by.
  const auto by = document.find("by");
  return PowerRequest{document.at("requested").get<std::string>(),
                      by != document.end() && by->is_string() ? by->get<std::string>() : ""};
}

}  // namespace qvn::machine
