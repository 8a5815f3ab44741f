// SPDX-License-Identifier: MIT
// A fresh machine directory in a temporary folder, made as a new machine is made (the tools are
// stand-in scripts in FOLDER/machine-tools) and removed again with the folder at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "machine/machine_setup.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_files.h"

namespace qvn::testing {

class TempMachineDir {
 public:
  explicit TempMachineDir(std::string_view prefix = "qvn-machine")
      : temp_(prefix), folder(temp_.path()), dir(folder / "machine"), held(dir) {
    const auto tools = machine::MachineToolsDir(folder);
    for (const char* tool : {"bootmark", "shutdown"}) WriteFile(tools / tool, "#!/bin/sh\n", true);
    const Status made = machine::InitMachine(dir, {}, tools);
    EXPECT_TRUE(made) << made.error().message;
  }

 private:
  TempFolder temp_;  // first: made before, removed after everything below

 public:
  std::filesystem::path folder, dir;
  posix::Root held;  // the root the machine's files are opened with
};

}  // namespace qvn::testing
