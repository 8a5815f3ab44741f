// SPDX-License-Identifier: MIT
// One program changes a machine at a time: an flock on the machine folder's lock file. The machine
// commands hold it for their whole work (show shares it), the updater while it runs; a program
// that finds it held is refused at once with the holder's name, or waits when asked to.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace qvn::machine {

inline constexpr const char* kLockFileName = "machine.lock";
// A program that starts another on its machine (qvn-machine run starting the updater) hands its
// lock down as the number of an inherited descriptor in this variable.
inline constexpr const char* kMachineLockVariable = "QVN_MACHINE_LOCK_FD";

// A refusal reads "the machine DIR is in use by HOLDER": the holder follows this mark.
inline constexpr const char* kInUseByMark = " is in use by ";

enum class LockMode { kExclusive, kShared };

// How long a program waits for a machine that another holds: not at all, a while, or until it is
// let go.
using LockPatience = std::chrono::milliseconds;
inline constexpr LockPatience kRefuseAtOnce{0};
inline constexpr LockPatience kWaitForever = LockPatience::max();

class MachineLock {
 public:
  // Takes the lock of the machine at dir for holder ("qvn-machine run"), waiting for it as long as
  // patience allows. Refused: one line that names the holder (kMachineInUse), or says why the lock
  // file cannot be used (kUnusableMachine).
  static Result<MachineLock> Take(const std::filesystem::path& dir, LockMode mode,
                                  const std::string& holder, LockPatience patience);
  // The lock that a parent holding the machine at dir handed down, when it did.
  static std::optional<MachineLock> Inherited(const std::filesystem::path& dir);

  MachineLock() = default;  // holds nothing
  bool held() const { return fd_ >= 0; }
  MachineLock(MachineLock&& other) noexcept;
  MachineLock& operator=(MachineLock&& other) noexcept;
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;
  ~MachineLock();

  // Hands the lock to the programs this one starts from now on: the descriptor is inherited and
  // named in kMachineLockVariable.
  void HandDownToChildren() const;

 private:
  MachineLock(int fd, bool named) : fd_(fd), named_(named) {}
  int fd_ = -1;
  bool named_ = false;  // this holder's name is in the file: cleared when it lets go
};

}  // namespace qvn::machine
