// SPDX-License-Identifier: MIT
#include "machine/machine_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/unit/machine/temp_machine_dir.h"

namespace qvn::machine {
namespace {

using testing::TempMachineDir;

// A descriptor of the lock file named in the variable, as a parent hands its lock down.
class HandedDown {
 public:
  explicit HandedDown(int fd) : fd_(fd) {
    ::setenv(kMachineLockVariable, std::to_string(fd).c_str(), 1);
  }
  ~HandedDown() {
    ::unsetenv(kMachineLockVariable);
    if (fd_ >= 0) ::close(fd_);
  }
  HandedDown(const HandedDown&) = delete;
  HandedDown& operator=(const HandedDown&) = delete;

 private:
  int fd_;
};

// Locks on one file taken through two opens of it exclude each other as two programs' locks do.
TEST(MachineLock, AnInheritedDescriptorIsLockedAgainAndRefusedWhileAnotherHoldsTheMachine) {
  TempMachineDir machine;
  auto holder =
      MachineLock::Take(machine.dir, LockMode::kExclusive, "qvn-machine run", kRefuseAtOnce);
  ASSERT_TRUE(holder) << holder.error().message;
  const HandedDown forged(::open((machine.dir / kLockFileName).c_str(), O_RDWR | O_CLOEXEC));
  EXPECT_FALSE(MachineLock::Inherited(machine.dir));
  EXPECT_EQ(std::getenv(kMachineLockVariable), nullptr);
}

TEST(MachineLock, TheHoldersOwnDescriptorIsInheritedAndKeepsTheMachine) {
  TempMachineDir machine;
  auto holder =
      MachineLock::Take(machine.dir, LockMode::kExclusive, "qvn-machine run", kRefuseAtOnce);
  ASSERT_TRUE(holder) << holder.error().message;
  holder->HandDownToChildren();
  const int fd = ::dup(std::atoi(std::getenv(kMachineLockVariable)));  // what a child has
  const HandedDown inherited(fd);
  auto lock = MachineLock::Inherited(machine.dir);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->held());
  *holder = MachineLock();  // the parent lets go: the child still holds the machine
  const auto other = MachineLock::Take(machine.dir, LockMode::kShared, "show", kRefuseAtOnce);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().kind, ErrorKind::kMachineInUse);
}

}  // namespace
}  // namespace qvn::machine
