// SPDX-License-Identifier: MIT
// The system-version record: any text reads as KEY=VALUE pairs, and the OS version check decides on
// whatever the record holds.
#include <string>

#include "controller/common_updater_controller.h"
#include "fuzz/fuzz_target.h"
#include "machine/system_version_record.h"
#include "tests/fakes/controller_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record =
      qvn::machine::ParseSystemVersionRecord(std::string(qvn::fuzz::AsText(data, size)));
  for (const auto& [key, value] : record) {
    FUZZ_CHECK(key.find_first_of("=\n") == std::string::npos);
    FUZZ_CHECK(value.find('\n') == std::string::npos);
  }
  qvn::testing::ControllerRig<qvn::CommonUpdaterController> rig;
  rig.host.versionRecord = record;
  qvn::CommonUpdaterController& controller = rig.Make();
  rig.Ends([&] { controller.HasMinOSVersion(); });
  return 0;
}
