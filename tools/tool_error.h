// The error types of the machine tools: a message for standard error and the exit status.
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

// A command line the command cannot take: the message, then the command's usage.
class UsageError : public ToolError {
 public:
  UsageError(const std::string& message, std::string command)
      : ToolError(message, kExitUsage), command_(std::move(command)) {}
  const std::string& command() const { return command_; }

 private:
  std::string command_;
};

}  // namespace qvn::tools
