// SPDX-License-Identifier: MIT
// qvn-machine, the machine simulator. The machine's own tools are programs of their own
// (bootmark_main.cpp, shutdown_main.cpp).
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/exit_status.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "support/result.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/firmware/machine_tool_main.h"

namespace {

using Command = qvn::Result<int> (*)(const qvn::tools::CommandArguments&);

// Help and the version are printed here; nothing is read or made before the command line is taken.
qvn::Result<int> Dispatch(const std::vector<std::string>& args) {
  static const std::map<std::string, Command> kCommands{{"init", qvn::tools::InitCommand},
                                                        {"show", qvn::tools::ShowCommand},
                                                        {"reboot", qvn::tools::RebootCommand},
                                                        {"run", qvn::tools::RunCommand},
                                                        {"history", qvn::tools::HistoryCommand}};
  const auto read = qvn::tools::ReadCommandLine(args);
  if (!read) return read.error();
  switch (read->action) {
    case qvn::tools::CommandLine::Action::kHelp:
      std::cout << (read->command.empty() ? qvn::tools::HelpText()
                                          : qvn::tools::HelpText(read->command));
      return qvn::kExitOk;
    case qvn::tools::CommandLine::Action::kVersion:
      std::cout << qvn::tools::VersionText();
      return qvn::kExitOk;
    case qvn::tools::CommandLine::Action::kCommand:
      break;
  }
  return kCommands.at(read->command)(read->arguments);
}

// The usage said after a command line qvn-machine cannot take: the command's, or the whole usage
// when there is no such command.
std::string UsageAfterError(const std::vector<std::string>& args) {
  const std::string own = args.empty() ? "" : qvn::tools::UsageText(args.front());
  return own.empty() ? qvn::tools::UsageText() : own;
}

// The one place a tool's error is said: its line, and for a command line it cannot take, the usage.
int Report(const std::string& name, const std::string& usage, const qvn::Error& error) {
  std::cerr << qvn::ReportLine(name, error) << "\n";
  if (error.kind == qvn::ErrorKind::kUsage) std::cerr << usage;
  return qvn::tools::ExitStatusOf(error.kind);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "qvn-machine").filename();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const auto status = Dispatch(args);
    return status ? *status : Report(name, UsageAfterError(args), status.error());
  } catch (const nlohmann::json::exception& error) {
    // A state file's contents that the readers let through: the machine cannot be used as it is.
    std::cerr << qvn::ReportLine(name, error.what()) << "\n";
    return qvn::kExitUnusableMachine;
  } catch (const std::exception& error) {
    std::cerr << qvn::ReportLine(name, error.what()) << "\n";
    return qvn::kExitFailed;
  }
}
