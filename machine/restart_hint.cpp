// SPDX-License-Identifier: MIT
#include "machine/restart_hint.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

#include "machine/machine_setup.h"
#include "support/message_line.h"

namespace qvn::machine {
namespace {

// The folder as one shell word on one line: as it is when it holds only plain characters, in
// single quotes otherwise, and with control characters (C1 ones included) in the shell's $'...'
// form, where they read as \n, \r or \xHH. A name longer than a message keeps its start and end.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
  });
  if (plain) return MessageLine(text);
  if (HoldsControlCharacter(text)) {
    std::string quoted;
    for (const char c : text)
      quoted += c == '\'' || c == '\\' ? std::string{'\\', c} : std::string(1, c);
    return "$'" + MessageLine(quoted) + "'";
  }
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return MessageLine(quoted + "'");
}

}  // namespace

bool IsRestartByTool(const std::string& toolPath, const std::vector<std::string>& args) {
  return toolPath == kShutdownToolPath && std::find(args.begin(), args.end(), "-r") != args.end();
}

void HintHowToRestart(const std::filesystem::path& machineDir) {
  if (std::getenv(kMachineRunVariable) != nullptr) return;
  const std::string dir = ShellWord(machineDir.string());
  std::cerr << "qvn-updater: the simulated machine does not restart by itself: boot it with "
               "\"qvn-machine reboot "
            << dir
            << "\" and start the updater again, or run the whole journey with \"qvn-machine run "
            << dir << "\"" << std::endl;
}

}  // namespace qvn::machine
