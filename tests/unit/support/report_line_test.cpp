// SPDX-License-Identifier: MIT
#include "support/report_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/message_line.h"

namespace qvn {
namespace {

// The program's name stays whole; what follows it is escaped and bounded on its own.
TEST(ReportLine, NamesTheProgramBeforeTheEscapedBoundedText) {
  EXPECT_EQ(ReportLine(kUpdaterProgram, Fail("FILE: cannot be read\n\x1b[2J")),
            "qvn-updater: FILE: cannot be read\\n\\x1b[2J");
  const std::string longText(1000, 'a');
  EXPECT_EQ(ReportLine(kMachineProgram, longText), "qvn-machine: " + MessageLine(longText));
  EXPECT_EQ(ReportLine("bootmark", "x"), "bootmark: x");
}

}  // namespace
}  // namespace qvn
