// SPDX-License-Identifier: MIT
// A shared controller whose dialogs are recorded instead of shown. Each showDialog call notes its
// code and the detail code fGeneralError holds at that moment, also in the journal ("dialog: 0
// 47"), so that a test sees what the user would read and in which order among the host's calls.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "controller/common_updater_controller.h"
#include "tests/fakes/controller_rig.h"

namespace qvn::testing {

struct ShownDialog {
  DialogCode code = 0;
  std::int32_t generalError = 0;
  bool operator==(const ShownDialog&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownDialog& dialog) {
  return out << "{" << dialog.code << ", " << dialog.generalError << "}";
}

class RecordingController : public CommonUpdaterController {
 public:
  using CommonUpdaterController::CommonUpdaterController;

  Journal* journal = nullptr;
  std::vector<ShownDialog> dialogs;
  std::map<DialogCode, std::int32_t> answers;  // alert results by code; others: the default button

  std::int32_t showDialog(DialogCode code) override {
    dialogs.push_back({code, fGeneralError});
    if (journal != nullptr)
      journal->Add("dialog: " + std::to_string(code) + " " + std::to_string(fGeneralError));
    const auto found = answers.find(code);
    return found == answers.end() ? kAlertDefault : found->second;
  }
};

template <typename Controller = RecordingController>
struct RecordingRig : ControllerRig<Controller> {
  Controller& Make() {
    Controller& controller = ControllerRig<Controller>::Make();
    controller.journal = &this->journal;
    return controller;
  }
};

}  // namespace qvn::testing
