// SPDX-License-Identifier: MIT
// qvn-machine's command line: any arguments (one per line of the input) are read without harm; a
// command is only ever run on a machine folder that is no option, help names a command there is,
// and a refusal is a usage error.
#include "fuzz/fuzz_target.h"
#include "tools/commands/machine_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qvn::tools::CommandLine;
  const std::vector<std::string> arguments = qvn::fuzz::Split(qvn::fuzz::AsText(data, size), '\n');
  const auto read = qvn::tools::ReadCommandLine(arguments);
  if (!read) {
    FUZZ_CHECK(read.error().kind == qvn::ErrorKind::kUsage);
    return 0;
  }
  switch (read->action) {
    case CommandLine::Action::kCommand: {
      const std::string dir = read->arguments.dir.string();
      FUZZ_CHECK(!dir.empty() && dir.front() != '-');
      FUZZ_CHECK(!qvn::tools::UsageText(read->command).empty());
      break;
    }
    case CommandLine::Action::kHelp:
      FUZZ_CHECK(read->command.empty() || !qvn::tools::HelpText(read->command).empty());
      break;
    case CommandLine::Action::kVersion:
      FUZZ_CHECK(arguments.front() == "-V" || arguments.front() == "--version");
      break;
  }
  return 0;
}
