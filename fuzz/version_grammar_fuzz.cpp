// SPDX-License-Identifier: MIT
// The version grammar, as the payload header and the controller's registry version reach it, and
// the note qvn-machine init gives for a value it does not read.
#include <string>

#include "fuzz/fuzz_target.h"
#include "qvn/qvn_updater_controller.h"
#include "tests/fakes/controller_rig.h"
#include "tools/commands/qvn_version_note.h"

namespace {

bool StartsWithDigitAfterBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first != std::string_view::npos && text[first] >= '0' && text[first] <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qvn::testing;
  const std::string text(qvn::fuzz::AsText(data, size));
  ControllerRig<qvn::QVNUpdaterController> rig;
  rig.host.services["VorlixQVN"] = Dictionary({{"qvn-version", Text(text)}});
  qvn::QVNUpdaterController& controller = rig.Make();

  std::uint8_t maj = 0, min = 0, build = 0;
  std::uint16_t release = 0;
  const bool parsed = controller.parseFileVersion(text, maj, min, build, release);
  if (parsed) FUZZ_CHECK(StartsWithDigitAfterBlanks(text));
  // qvn-machine init names a --qvn-version value that is no version exactly as the grammar does
  // (its values hold no zero byte, before which the grammar stops).
  if (text.find('\0') == std::string::npos)
    FUZZ_CHECK(qvn::tools::QvnVersionNote(text).has_value() != parsed);
  rig.Ends([&] { controller.GetCurrentVersions(); });
  return 0;
}
