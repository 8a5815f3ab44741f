/*
 * Tells the person on standard error how to boot the simulated machine after a restart request,
 * with its folder quoted for pasting into a shell.
 */
#include "platform/sim/restart_hint.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

#include "platform/sim/machine_setup.h"

namespace qvn::sim {
namespace {

// The folder as a shell word: quoted unless it holds only plain characters.
std::string ShellWord(const std::string& text) {
  // Empty text is not plain, so it becomes '' and still counts as a word.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("/._-+,:@%=").find(c) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  // A quote inside ends the quoting, adds an escaped quote and starts it again: a'b becomes
  // 'a'\''b'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

bool IsRestartByTool(const std::string& toolPath, const std::vector<std::string>& args) {
  // The argument must be exactly -r, but may stand anywhere.
  return toolPath == kShutdownToolPath && std::find(args.begin(), args.end(), "-r") != args.end();
}

void HintHowToRestart(const std::filesystem::path& machineDir) {
  // Being set is enough, even to an empty value.
  if (std::getenv(kMachineRunVariable) != nullptr) return;
  const std::string dir = ShellWord(machineDir.string());
  std::cerr << "qvn-updater: the simulated machine does not restart by itself: boot it with "
               "\"qvn-machine reboot "
            << dir
            << "\" and start the updater again, or run the whole journey with \"qvn-machine run "
            << dir << "\"" << std::endl;
}

}  // namespace qvn::sim
