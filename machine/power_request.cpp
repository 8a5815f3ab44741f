#include "machine/power_request.h"

#include "machine/machine_directory.h"
#include "machine/state_json.h"

namespace qvn::machine {
namespace {

bool IsRequest(const Json& document) {
  if (!document.is_object()) return false;
  const auto requested = document.find("requested");
  return requested != document.end() && (*requested == "restart" || *requested == "shutdown");
}

}  // namespace

bool WritePowerRequest(const std::filesystem::path& machineDir, const PowerRequest& request,
                       std::string& error) {
  const Json document = {{"requested", request.requested}, {"by", request.by}};
  return WriteStateJson(machineDir / kPowerFileName, document, error);
}

std::optional<PowerRequest> ReadPowerRequest(const std::filesystem::path& machineDir,
                                             std::string& error) {
  const auto file = machineDir / kPowerFileName;
  const auto document = ReadStateJson(file, error);
  if (!document) return std::nullopt;
  if (!IsRequest(*document)) {
    error = file.string() + ": not a restart or shut-down request";
    return std::nullopt;
  }
  const auto by = document->find("by");
  return PowerRequest{document->at("requested").get<std::string>(),
                      by != document->end() && by->is_string() ? by->get<std::string>() : ""};
}

}  // namespace qvn::machine
