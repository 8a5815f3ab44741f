#include "tests/unit/platform/sim/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "machine/machine_setup.h"
#include "tests/support/temp_folder.h"

namespace qvn::testing {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& text, bool executable) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  if (executable)
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

TempMachine::TempMachine() {
  folder = NewTempFolder("qvn-platform").value();
  dir = folder / "machine";
  bundle = folder / "QVN Firmware Update.bnd";
  transcriptFile = folder / "transcript.jsonl";
  EXPECT_TRUE(machine::InitMachine(dir, {}, "/bin/true"));
  std::filesystem::create_directories(bundle / "Contents" / "Resources");
  EXPECT_TRUE(transcript.Open(transcriptFile.string()));
}

TempMachine::~TempMachine() { std::filesystem::remove_all(folder); }

sim::SimHost& TempMachine::Host() {
  if (!host_) {
    auto config = machine::LoadMachineConfig(dir);
    EXPECT_TRUE(config) << config.error().message;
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
