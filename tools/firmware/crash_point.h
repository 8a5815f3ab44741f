// SPDX-License-Identifier: MIT
// A test-only way to stop qvn-machine dead at a named step, as a power cut would:
// QVN_TEST_CRASH_AT=<step> kills the process with SIGKILL just before that step runs.
#pragma once

#include <string_view>

namespace qvn::tools {

void CrashPointForTests(std::string_view step);

}  // namespace qvn::tools
