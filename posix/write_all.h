// SPDX-License-Identifier: MIT
// Writing a whole text to a file descriptor, however the kernel splits it.
#pragma once

#include <string_view>

namespace qvn::machine {

// Writes bytes to fd until all are written, retrying a call an interrupting signal cut short;
// false when a write fails or writes nothing, with errno from the failed write.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace qvn::machine
