// SPDX-License-Identifier: MIT
// A controller whose requirement checks, privileged steps and restart are stand-ins that answer as
// a test sets them and record each call in the journal ("call: Name"). Everything else is the
// shared controller's own code.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "controller/common_updater_controller.h"
#include "tests/fakes/controller_rig.h"

namespace qvn::testing {

class StubController : public CommonUpdaterController {
 public:
  using CommonUpdaterController::CommonUpdaterController;

  Journal* journal = nullptr;
  bool requirementsMet = true;
  std::optional<bool> updateNeeded;         // absent: the default hook runs
  std::optional<std::string> firmwareFile;  // what loadFirmwareFile sets
  bool pluggedIn = true;
  bool rootAccess = true;
  bool hostRootAccess = false;  // GetRootAccess asks the host, as the shared controller does
  bool bootmarkSucceeds = true;
  bool shutDownNeeded = false;
  bool stubPreview = false;  // showAllDialogs only records the call (and loads the firmware file)

  void loadFirmwareFile() override {
    Record("loadFirmwareFile");
    if (firmwareFile) fFirmwareFileName = firmwareFile;
  }
  bool InitialRequirementsAreMet() override {
    return Answer("InitialRequirementsAreMet", requirementsMet);
  }
  bool isUpdateNeeded() override {
    Record("isUpdateNeeded");
    return updateNeeded ? *updateNeeded : CommonUpdaterController::isUpdateNeeded();
  }
  void DoSetUp() override {
    Record("DoSetUp");
    CommonUpdaterController::DoSetUp();
  }
  void showAllDialogs() override {
    if (!stubPreview) {
      CommonUpdaterController::showAllDialogs();
      return;
    }
    Record("showAllDialogs");
    if (firmwareFile) fFirmwareFileName = firmwareFile;
  }
  bool VerifyPluggedIn() override { return Answer("VerifyPluggedIn", pluggedIn); }
  bool GetRootAccess() override {
    if (hostRootAccess) return CommonUpdaterController::GetRootAccess();
    return Answer("GetRootAccess", rootAccess);
  }
  bool callBootmark(const ArgumentVector* Args) override {
    Record(Args == nullptr ? "callBootmark without arguments" : "callBootmark with arguments");
    return bootmarkSucceeds;
  }
  void DoVEShutDown() override { Record("DoVEShutDown"); }
  bool IsShutDownNeeded() override { return Answer("IsShutDownNeeded", shutDownNeeded); }

 private:
  void Record(const std::string& name) {
    if (journal != nullptr) journal->Add("call: " + name);
  }
  bool Answer(const std::string& name, bool answer) {
    Record(name);
    return answer;
  }
};

// The journal lines that begin with any of the prefixes, in order.
inline std::vector<std::string> Lines(const Journal& journal,
                                      std::initializer_list<std::string> prefixes) {
  std::vector<std::string> out;
  for (const std::string& line : journal.lines)
    for (const std::string& prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
        break;
      }
  return out;
}

// A rig whose controller is a StubController that records into the rig's journal.
struct StubRig : ControllerRig<StubController> {
  StubController& Make() {
    StubController& controller = ControllerRig<StubController>::Make();
    controller.journal = &journal;
    return controller;
  }
};

}  // namespace qvn::testing
