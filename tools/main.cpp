// qvn-machine, the machine simulator, and the machine's own tools in one executable: started as
// bootmark or shutdown (the last component of its name) it is that tool.
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/exit_status.h"
#include "support/message_line.h"
#include "support/result.h"
#include "tools/machine_command_line.h"
#include "tools/machine_commands.h"
#include "tools/machine_tools.h"

namespace {

using Command = qvn::Result<int> (*)(const std::vector<std::string>&);

qvn::Result<int> Dispatch(const std::string& name, std::vector<std::string> args) {
  if (name == "bootmark") return qvn::tools::RunBootmark(args);
  if (name == "shutdown") return qvn::tools::RunShutdown(args);
  static const std::map<std::string, Command> kCommands{{"init", qvn::tools::InitCommand},
                                                        {"show", qvn::tools::ShowCommand},
                                                        {"reboot", qvn::tools::RebootCommand},
                                                        {"run", qvn::tools::RunCommand},
                                                        {"history", qvn::tools::HistoryCommand}};
  const auto command = args.empty() ? kCommands.end() : kCommands.find(args.front());
  if (command == kCommands.end()) {
    const bool help = !args.empty() && (args.front() == "-h" || args.front() == "--help");
    if (help) {
      std::cout << qvn::tools::UsageText();
      return qvn::kExitOk;
    }
    if (args.empty()) {
      std::cerr << qvn::tools::UsageText();
      return qvn::kExitFailed;
    }
    std::cerr << "qvn-machine: " << qvn::MessageLine("unknown command \"" + args.front() + "\"")
              << "\n"
              << qvn::tools::UsageText();
    return qvn::kExitUsage;
  }
  args.erase(args.begin());
  return command->second(args);
}

int ExitStatusOf(qvn::ErrorKind kind) {
  switch (kind) {
    case qvn::ErrorKind::kUnusableMachine:
      return qvn::kExitUnusableMachine;
    case qvn::ErrorKind::kMachineInUse:
    case qvn::ErrorKind::kUsage:
    case qvn::ErrorKind::kRefused:
      return qvn::kExitUsage;
    case qvn::ErrorKind::kFailed:
      break;
  }
  return qvn::kExitFailed;
}

// The one place a tool's error is said: its line, and for a command line the command cannot take,
// the command's usage.
int Report(const std::string& name, const std::string& command, const qvn::Error& error) {
  std::cerr << name << ": " << qvn::MessageLine(error.message) << "\n";
  if (error.kind == qvn::ErrorKind::kUsage) std::cerr << qvn::tools::UsageText(command);
  return ExitStatusOf(error.kind);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "qvn-machine").filename();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string command = args.empty() ? "" : args.front();
  try {
    const auto status = Dispatch(name, std::move(args));
    return status ? *status : Report(name, command, status.error());
  } catch (const nlohmann::json::exception& error) {
    // A state file's contents that the readers let through: the machine cannot be used as it is.
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n";
    return qvn::kExitUnusableMachine;
  } catch (const std::exception& error) {
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n";
    return qvn::kExitFailed;
  }
}
