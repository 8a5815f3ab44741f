// The one error type of the machine tools: a message for standard error and the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace qvn::tools {

// Exit statuses shared by every command and tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;           // a wrong argument, a missing file, a failed step
inline constexpr int kExitUnusableMachine = 2;  // machine.json cannot be used
inline constexpr int kExitUsage = 2;            // qvn-machine was given an unknown command

class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message, int exitStatus = kExitFailed)
      : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const { return exitStatus_; }

 private:
  int exitStatus_;
};

}  // namespace qvn::tools
