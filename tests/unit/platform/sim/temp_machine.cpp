// SPDX-License-Identifier: MIT
#include "tests/unit/platform/sim/temp_machine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "machine/machine_dir.h"

namespace qvn::testing {

// Sets up a folder with a bundle and an open transcript for each test, and builds the host only
// once, so edits to the machine after the first Host() call do not reach its loaded configuration.
TempMachine::TempMachine()
    : TempMachineDir("qvn-platform"),
      bundle(folder / "QVN Firmware Update.bnd"),
      transcriptFile(folder / "transcript.jsonl") {
  std::filesystem::create_directories(bundle / "Contents" / "Resources");
  EXPECT_TRUE(transcript.Open(transcriptFile.string()));
}

sim::SimHost& TempMachine::Host() {
  if (!host_) {
    auto config = machine::LoadMachineConfig(machine::MachineDir(dir));
    EXPECT_TRUE(config) << config.error().message;
    // A configuration that fails to load fails the test but still yields a host, on default
    // settings, so the reference returned is valid.
    host_ = std::make_unique<sim::SimHost>(dir, bundle, config ? *config : machine::MachineConfig{},
                                           std::vector<std::string>{"qvn-updater"}, transcript);
  }
  return *host_;
}

std::vector<std::string> TempMachine::Events() const {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(transcriptFile));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace qvn::testing
