// SPDX-License-Identifier: MIT
// Withdrawing an update found staged at launch, from the window: the same withdrawal as a refused
// restart, with administrator rights asked for as the staging asked for them.
#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

constexpr const char* kRightsRefused =
    TextKey("The update stays staged: administrator rights are needed to withdraw it.");
constexpr const char* kNotWithdrawn =
    TextKey("The staged update could not be withdrawn: it will run at the next restart.");
constexpr const char* kWithdrawn =
    TextKey("The staged update was withdrawn: nothing will be written at the next restart.");

}  // namespace

void CommonUpdaterController::withdrawUpdate(Sender) {
  if (!updateStaged_) return;
  if (!GetRootAccess()) {
    toolkit_.SetStagedUpdateStatus(Loc(kRightsRefused), true);
    return;
  }
  if (!WithdrawStaging()) {
    toolkit_.SetStagedUpdateStatus(Loc(kNotWithdrawn), true);
    return;
  }
  updateStaged_ = false;
  toolkit_.SetStagedUpdateStatus(Loc(kWithdrawn), false);
}

}  // namespace qvn
