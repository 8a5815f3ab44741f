// SPDX-License-Identifier: MIT
// The command-line options: any arguments (one per line of the input) are read without harm;
// "-y" in any letter case, and nothing else, turns the user prompts off.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz/fuzz_target.h"
#include "tests/unit/controller/stub_controller.h"

namespace {

bool IsOption(const std::string& argument, std::string_view option) {
  return std::ranges::equal(argument, option, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qvn::testing::StubController;
  qvn::testing::ControllerRig<StubController> rig;
  const std::vector<std::string> arguments = qvn::fuzz::Split(qvn::fuzz::AsText(data, size), '\n');
  rig.host.arguments.insert(rig.host.arguments.end(), arguments.begin(), arguments.end());
  StubController& controller = rig.Make();
  controller.journal = &rig.journal;
  controller.stubPreview = true;
  const bool ended = rig.Ends([&] { controller.ParseArguments(); });

  const bool asksForHelp = std::ranges::any_of(
      arguments, [](const std::string& a) { return IsOption(a, "-h") || IsOption(a, "-help"); });
  FUZZ_CHECK(ended == asksForHelp);
  if (!ended) {
    const bool quiet =
        std::ranges::any_of(arguments, [](const auto& a) { return IsOption(a, "-y"); });
    FUZZ_CHECK(controller.fbNoUserPrompt == quiet);
  }
  return 0;
}
