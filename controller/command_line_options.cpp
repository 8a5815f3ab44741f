// SPDX-License-Identifier: MIT
// The command-line options, read once during the launch.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

constexpr const char* kHelpText = "\n[-h | -help]\n";

// Whole-argument comparison that ignores letter case only.
bool MatchesOption(std::string_view argument, std::string_view option) {
  return std::ranges::equal(argument, option, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

void CommonUpdaterController::ParseArguments() {
  for (const std::string& argument : host_.Arguments()) {
    if (MatchesOption(argument, "-help") || MatchesOption(argument, "-h")) {
      host_.WriteStandardOutput(kHelpText);
      RequestTerminate();
    } else if (MatchesOption(argument, "-remote")) {
      // Recognised; it changes nothing.
    } else if (MatchesOption(argument, "-y")) {
      fbNoUserPrompt = true;
    } else if (MatchesOption(argument, "-showdialogs")) {
      fbRemoteOnly = false;
      showAllDialogs();
    }
  }
}

}  // namespace qvn
