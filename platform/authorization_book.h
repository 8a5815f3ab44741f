// SPDX-License-Identifier: MIT
// The authorizations a host has handed out and whether each holds the administrator right, with
// the statuses the host plans for its authorization calls (used one per call, the last one
// repeated). Both hosts, the simulated machine and the in-memory test host, keep their
// authorizations here, so that they grant and refuse the same handles the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/host_services.h"
#include "support/last_repeats.h"

namespace qvn {

// The statuses planned for each authorization call. The book reads them at every call, so that
// they may change until then; their owner keeps them alive as long as the book.
struct AuthorizationPlan {
  const LastRepeats<std::int32_t>& create;
  const LastRepeats<std::int32_t>& obtain;
  const LastRepeats<std::int32_t>& execute;
};

class AuthorizationBook {
 public:
  explicit AuthorizationBook(AuthorizationPlan plan) : plan_(plan) {}
  AuthorizationBook(const AuthorizationBook&) = delete;
  AuthorizationBook& operator=(const AuthorizationBook&) = delete;

  // AuthCreate: the status planned for this call. With success, auth is the handle newHandle
  // gives, which holds no right yet; otherwise kNoHandle.
  std::int32_t Create(AuthorizationRef& auth, const std::function<HostHandle()>& newHandle);

  // AuthObtainRight: kAuthInvalidRef, using no status, for a handle that the book does not hold
  // (never handed out, or freed); otherwise the status planned for this call, or, for a host that
  // asks the person instead, ask's answer. Success gives the handle the right.
  std::int32_t ObtainRight(AuthorizationRef auth);
  std::int32_t ObtainRight(AuthorizationRef auth, const std::function<std::int32_t()>& ask);

  // AuthFree: forgets the handle; answers whether the book held it.
  bool Free(AuthorizationRef auth);

  // Whether the handle may launch a tool with privileges: it is held and holds the right.
  bool HoldsRight(AuthorizationRef auth) const;
  // AuthExecuteWithPrivileges: kAuthInvalidRef, using no status, for a handle that does not hold
  // the right; otherwise the status planned for this launch.
  std::int32_t ExecuteStatus(AuthorizationRef auth);

 private:
  AuthorizationPlan plan_;
  std::map<AuthorizationRef, bool> rights_;  // handle -> holds the administrator right
  std::size_t createCalls_ = 0, obtainCalls_ = 0, executeCalls_ = 0;
};

}  // namespace qvn
