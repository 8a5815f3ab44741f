// SPDX-License-Identifier: MIT
// A fresh machine directory and bundle in a temporary folder, removed again at the end of a test,
// with a SimHost on them that records into a transcript file of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/transcript.h"
#include "platform/sim/sim_host.h"
#include "tests/unit/machine/temp_machine_dir.h"

namespace qvn::testing {

class TempMachine : public TempMachineDir {
 public:
  // A machine as a new one is made (with stand-in tools) and an empty bundle beside it.
  TempMachine();

  // The host on the machine, made on first use, after the test has edited the machine.
  sim::SimHost& Host();
  // The transcript's lines so far.
  std::vector<std::string> Events() const;

  std::filesystem::path bundle, transcriptFile;
  Transcript transcript;

 private:
  std::unique_ptr<sim::SimHost> host_;
};

}  // namespace qvn::testing
