// SPDX-License-Identifier: MIT
// The formatter with formats from outside: a translated text may hold any placeholders in any
// order; a value of the wrong kind or a missing value leaves the placeholder as it stands. The
// first byte picks the values' kinds and count, the rest is the format.
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "qvn/instructions_text.h"
#include "qvn/qvn_updater_controller.h"
#include "support/text_format.h"
#include "tests/fakes/controller_rig.h"

namespace {

// Up to four values; bit i of kinds makes value i a number, else a text.
std::string FormatWith(std::string_view format, std::uint8_t kinds) {
  const qvn::FormatArg text("a %@ text 100%"), number(-2147483648LL), big(0xffffffffu), small(7);
  const qvn::FormatArg& a = (kinds & 1) ? number : text;
  const qvn::FormatArg& b = (kinds & 2) ? big : text;
  const qvn::FormatArg& c = (kinds & 4) ? small : text;
  const qvn::FormatArg& d = (kinds & 8) ? number : text;
  switch ((kinds >> 4) % 5) {
    case 0:
      return qvn::FormatText(format, {});
    case 1:
      return qvn::FormatText(format, {a});
    case 2:
      return qvn::FormatText(format, {a, b});
    case 3:
      return qvn::FormatText(format, {a, b, c});
    default:
      return qvn::FormatText(format, {a, b, c, d});
  }
}

// The window's instructions, whose translation is the fuzzed text.
void CheckTranslatedInstructions(const std::string& translation) {
  qvn::testing::ControllerRig<qvn::QVNUpdaterController> rig;
  rig.host.translations[qvn::kInstructionsFormat] = translation;
  rig.Make().setInstructions();
  if (translation.find('%') == std::string::npos)
    FUZZ_CHECK(rig.toolkit.instructions.text == translation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string format(qvn::fuzz::AsText(data + 1, size - 1));
  const std::string result = FormatWith(format, data[0]);
  if (format.find('%') == std::string::npos) FUZZ_CHECK(result == format);
  CheckTranslatedInstructions(format);
  return 0;
}
