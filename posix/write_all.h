// SPDX-License-Identifier: MIT
// Writing a whole text to a file descriptor, however the kernel splits it.
#pragma once

#include <string_view>

#include "support/result.h"

namespace qvn::posix {

// Writes bytes to fd until all are written, retrying a call an interrupting signal cut short.
// "cannot write: why" with the failed write's errno value when a write fails or writes nothing.
Status WriteAll(int fd, std::string_view bytes);

}  // namespace qvn::posix
