// SPDX-License-Identifier: MIT
#include "tools/firmware/crash_point.h"

#include <csignal>
#include <cstdlib>

namespace qvn::tools {

// Without the variable nothing happens; SIGKILL cannot be caught, so no destructor or buffer flush
// runs.
void CrashPointForTests(std::string_view step) {
  const char* crashAt = std::getenv("QVN_TEST_CRASH_AT");
  if (crashAt != nullptr && step == crashAt) std::raise(SIGKILL);
}

}  // namespace qvn::tools
