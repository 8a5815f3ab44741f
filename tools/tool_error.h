// The one error type of the machine tools: a message for standard error and the exit status.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/exit_status.h"

namespace qvn::tools {

class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message, int exitStatus = kExitFailed)
      : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

}  // namespace qvn::tools
