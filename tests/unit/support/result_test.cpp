// SPDX-License-Identifier: MIT
#include "support/result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace qvn {
namespace {

// Exercises Result and Status, which hold either success or an Error made of a message, a kind
// and, after a failed system call, its errno value. Fail and FromErrno make the errors, and both
// types convert to bool to tell the outcome. Further cases cover an optional as the value and a
// value that can only be moved.
TEST(Result, HoldsItsValueOrItsError) {
  const Result<int> value = 7;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 7);

  const Result<int> failure = Fail("FILE: cannot be read", ErrorKind::kUnusableMachine);
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.error().message, "FILE: cannot be read");
  EXPECT_EQ(failure.error().kind, ErrorKind::kUnusableMachine);
  // Without a second argument, Fail reports kFailed.
  EXPECT_EQ(Result<int>(Fail("x")).error().kind, ErrorKind::kFailed) << "the default kind";
}

TEST(Result, AFailedSystemCallKeepsItsErrnoValue) {
  errno = ENOENT;
  const Error missing = FromErrno("FILE: cannot be read");
  // Cleared before the checks, so an Error that read errno late would report 0 instead of ENOENT.
  errno = 0;
  EXPECT_EQ(missing.message, "FILE: cannot be read: " + std::string(std::strerror(ENOENT)));
  EXPECT_EQ(missing.code, ENOENT) << "taken at the call, not when it is looked at";
  EXPECT_EQ(missing.kind, ErrorKind::kFailed);
  // A code passed explicitly is used in place of the current errno, which is 0 here.
  EXPECT_EQ(FromErrno("FILE", EACCES).code, EACCES);
  EXPECT_FALSE(Fail("a wrong argument").code) << "no system call failed";
}

TEST(Result, AbsentIsAValueNotAnError) {
  // Two layers: the Result succeeds and holds an optional that is empty. Testing the Result alone
  // therefore does not say whether there is a text.
  const Result<std::optional<std::string>> absent = std::nullopt;
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->has_value());
  const Result<std::optional<std::string>> present = std::string("text");
  EXPECT_EQ(present->value(), "text") << "built from what the optional holds";
}

TEST(Result, MovesOutAValueThatCannotBeCopied) {
  Result<std::unique_ptr<int>> held = std::make_unique<int>(3);
  // The move turns held into an rvalue, so value() can hand the pointer over; copying a unique_ptr
  // would not compile.
  const std::unique_ptr<int> taken = std::move(held).value();
  EXPECT_EQ(*taken, 3);
}

TEST(Status, IsDoneOrSaysWhyNot) {
  // A Status has no value to carry, so a default one already means success.
  EXPECT_TRUE(Status{});
  const Status refused = Fail("held by qvn-machine run", ErrorKind::kMachineInUse);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "held by qvn-machine run");
  EXPECT_EQ(refused.error().kind, ErrorKind::kMachineInUse);
}

}  // namespace
}  // namespace qvn
