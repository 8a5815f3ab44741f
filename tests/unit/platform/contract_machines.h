// SPDX-License-Identifier: MIT
// Two machines set up the same way, one behind the in-memory fake host and one behind the simulated
// host on a temporary machine directory, so that one test can hold both hosts to the same contract.
// A test states the machine first and then asks for Host(); the simulated machine reads its files
// at that moment.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/host_services.h"
#include "tests/fakes/fake_host.h"
#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn::testing {

struct AuthStatuses {
  std::vector<std::int32_t> create{}, obtain{}, execute{};  // empty: the machine's default
};

class FakeMachine {
 public:
  void SetAuthStatuses(const AuthStatuses& statuses);
  void SetSystemEventStatuses(const std::vector<std::int16_t>& statuses);
  void SetRegistry(const std::string& model, bool serviceMatchingFails);  // model and QVN service
  void SetLoginItems(const std::vector<std::string>& names);
  void StopLoginkeeper() { host_.loginkeeperRunning = false; }
  void SetActiveBattery(bool present);
  void AddResource(const std::string& fileName);  // "base.type"
  void AddFile(const std::string& path, const std::string& contents, bool executable);
  void SetStandardInput(const std::string& text) { host_.standardInput = text; }
  HostServices& Host() { return host_; }

 private:
  Journal journal_;
  FakeHost host_{journal_};
};

class SimMachine {
 public:
  SimMachine();
  ~SimMachine();

  void SetAuthStatuses(const AuthStatuses& statuses);
  void SetSystemEventStatuses(const std::vector<std::int16_t>& statuses);
  void SetRegistry(const std::string& model, bool serviceMatchingFails);
  void SetLoginItems(const std::vector<std::string>& names);
  void StopLoginkeeper() { config_["loginkeeper"] = "not-running"; }
  void SetActiveBattery(bool present) { config_["power"]["active_battery"] = present; }
  void AddResource(const std::string& fileName);
  void AddFile(const std::string& path, const std::string& contents, bool executable);
  // Standard input of the process reads text until the machine is gone.
  void SetStandardInput(const std::string& text);
  HostServices& Host();

 private:
  TempMachine machine_;
  nlohmann::json config_;  // machine.json as the test leaves it
  bool written_ = false;
  int savedStandardInput_ = -1;
};

}  // namespace qvn::testing
