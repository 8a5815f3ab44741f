// SPDX-License-Identifier: MIT
// machine.json: any text is either a machine or one error line naming the file.
#include <string>

#include "fuzz/fuzz_target.h"
#include "machine/machine_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto config =
      qvn::machine::ParseMachineConfig(qvn::fuzz::AsText(data, size), "machine.json");
  if (config) return 0;
  const std::string& error = config.error().message;
  FUZZ_CHECK(error.starts_with("machine.json: "));
  FUZZ_CHECK(error.find('\n') == std::string::npos);
  return 0;
}
