// SPDX-License-Identifier: MIT
// The payload's header, as the updater checks it before the update and as the simulated flasher
// reads the version it installs.
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/firmware_header.h"
#include "tests/unit/qvn/qvn_machine.h"
#include "tools/firmware/payload_header.h"

namespace {

void CheckUpdaterReading(const std::vector<std::uint8_t>& contents) {
  qvn::testing::QvnRig rig;
  rig.host.files[qvn::testing::kPayload41].contents = contents;
  qvn::QVNUpdaterController& controller = rig.MakeLaunched();
  rig.Ends([&] {
    controller.loadFirmwareFile();
    controller.InitialRequirementsAreMet();
  });
  if (controller.fFileVersionString)
    FUZZ_CHECK(controller.fFileVersionString->find('\n') == std::string::npos);
}

void CheckFlasherReading(std::string_view contents) {
  const auto version = qvn::tools::PayloadVersion(contents);
  // The header is read with a bound: the bytes beyond it never change the answer.
  FUZZ_CHECK(version == qvn::tools::PayloadVersion(contents.substr(0, qvn::kHeaderReadLimit)));
  if (!version) return;
  FUZZ_CHECK(version->size() < qvn::kHeaderReadLimit);
  FUZZ_CHECK(contents.starts_with("# Version: "));
  FUZZ_CHECK(!version->empty() && (*version)[0] >= '0' && (*version)[0] <= '9');
  for (const char c : *version) FUZZ_CHECK(c >= '!' && c <= '~');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckUpdaterReading(std::vector<std::uint8_t>(data, data + size));
  CheckFlasherReading(qvn::fuzz::AsText(data, size));
  return 0;
}
