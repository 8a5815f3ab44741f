// SPDX-License-Identifier: MIT
// The login-item manager's script parser and the controller's script builders. A script the
// manager understands is exactly the one the builder makes for its argument, and the script built
// for any name or path parses back to that name or path.
#include <string>

#include "controller/login_item_scripts.h"
#include "fuzz/fuzz_target.h"
#include "platform/sim/loginkeeper.h"

namespace {

using qvn::sim::LoginkeeperCommand;

std::string Build(LoginkeeperCommand command, std::string_view argument) {
  switch (command) {
    case LoginkeeperCommand::kExists:
      return qvn::LoginItemExistsScript(argument);
    case LoginkeeperCommand::kDelete:
      return qvn::LoginItemDeleteScript(argument);
    case LoginkeeperCommand::kRegister:
      return qvn::LoginItemRegisterScript(argument);
  }
  return {};
}

void CheckParsedScript(std::string_view text) {
  const auto script = qvn::sim::ParseLoginkeeperScript(text);
  if (script) FUZZ_CHECK(Build(script->command, script->argument) == text);
}

void CheckBuiltScripts(std::string_view argument) {
  for (const auto command :
       {LoginkeeperCommand::kExists, LoginkeeperCommand::kDelete, LoginkeeperCommand::kRegister}) {
    const auto script = qvn::sim::ParseLoginkeeperScript(Build(command, argument));
    FUZZ_CHECK(script.has_value());
    FUZZ_CHECK(script->command == command && script->argument == argument);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvn::fuzz::AsText(data, size);
  CheckParsedScript(text);
  CheckBuiltScripts(text);
  return 0;
}
