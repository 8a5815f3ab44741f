// SPDX-License-Identifier: MIT
#include "platform/authorization_book.h"

namespace qvn {

std::int32_t AuthorizationBook::Create(AuthorizationRef& auth,
                                       const std::function<HostHandle()>& newHandle) {
  // The planned status is used up whether or not the call succeeds.
  const std::int32_t status = plan_.create.At(createCalls_++);
  // Cleared before the check, so that a refused call leaves no earlier handle in the caller's
  // variable.
  auth = kNoHandle;
  if (status == kAuthSuccess) {
    auth = newHandle();
    rights_[auth] = false;
  }
  return status;
}

std::int32_t AuthorizationBook::ObtainRight(AuthorizationRef auth) {
  // The counter moves inside the callback, which runs after the handle is found; an unknown handle
  // therefore leaves the plan where it was.
  return ObtainRight(auth, [this] { return plan_.obtain.At(obtainCalls_++); });
}

std::int32_t AuthorizationBook::ObtainRight(AuthorizationRef auth,
                                            const std::function<std::int32_t()>& ask) {
  const auto found = rights_.find(auth);
  if (found == rights_.end()) return kAuthInvalidRef;
  const std::int32_t status = ask();
  // A later refusal does not take back a right already granted; Free does, by erasing the entry.
  if (status == kAuthSuccess) found->second = true;
  return status;
}

bool AuthorizationBook::Free(AuthorizationRef auth) { return rights_.erase(auth) != 0; }

bool AuthorizationBook::HoldsRight(AuthorizationRef auth) const {
  const auto found = rights_.find(auth);
  return found != rights_.end() && found->second;
}

std::int32_t AuthorizationBook::ExecuteStatus(AuthorizationRef auth) {
  return HoldsRight(auth) ? plan_.execute.At(executeCalls_++) : kAuthInvalidRef;
}

}  // namespace qvn
