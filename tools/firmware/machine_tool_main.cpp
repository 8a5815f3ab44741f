// SPDX-License-Identifier: MIT
#include "tools/firmware/machine_tool_main.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "support/exit_status.h"
#include "support/message_line.h"
#include "support/report_line.h"

namespace qvn::tools {

int ExitStatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kUnusableMachine:
      return kExitUnusableMachine;
    case ErrorKind::kMachineInUse:
    case ErrorKind::kUsage:
    case ErrorKind::kRefused:
      return kExitUsage;
    case ErrorKind::kFailed:
      break;
  }
  // kFailed arrives here by its break, and so would a value outside the enumeration, so there is a
  // status for whatever is passed.
  return kExitFailed;
}

namespace {

int Say(const char* name, const std::string& message, int status) {
  std::cerr << ReportLine(name, message) << "\n";
  return status;
}

}  // namespace

int RunMachineTool(const char* name, MachineTool tool, int argc, char** argv) {
  // With argc 0 there is no argv[0] to skip; both ends of the range are then argv, and the list is
  // empty.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const auto status = tool(args);
    return status ? *status : Say(name, status.error().message, ExitStatusOf(status.error().kind));
  } catch (const nlohmann::json::exception& error) {
    // A state file's contents that the readers let through: the machine cannot be used as it is.
    return Say(name, error.what(), kExitUnusableMachine);
  } catch (const std::exception& error) {
    // The JSON library's exceptions derive from std::exception, so their handler must stand first;
    // behind this one it would never run.
    return Say(name, error.what(), kExitFailed);
  }
}

}  // namespace qvn::tools
