// qvn-machine, the machine simulator, and the machine's own tools in one executable: started as
// bootmark or shutdown (the last component of its name) it is that tool.
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/message_line.h"
#include "tools/machine_command_line.h"
#include "tools/machine_commands.h"
#include "tools/machine_tools.h"
#include "tools/tool_error.h"

namespace {

using Command = int (*)(const std::vector<std::string>&);

int Dispatch(const std::string& name, std::vector<std::string> args) {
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

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argc > 0 ? argv[0] : "qvn-machine").filename();
  try {
    return Dispatch(name, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const qvn::tools::UsageError& error) {
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n"
              << qvn::tools::UsageText(error.command());
    return error.exitStatus();
  } catch (const qvn::tools::ToolError& error) {
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n";
    return error.exitStatus();
  } catch (const nlohmann::json::exception& error) {
    // A state file's contents that the readers let through: the machine cannot be used as it is.
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n";
    return qvn::kExitUnusableMachine;
  } catch (const std::exception& error) {
    std::cerr << name << ": " << qvn::MessageLine(error.what()) << "\n";
    return qvn::kExitFailed;
  }
}
