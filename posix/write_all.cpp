// SPDX-License-Identifier: MIT
#include "posix/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace qvn::posix {

// Calls write in a loop, dropping the accepted bytes from the view; empty input succeeds without a
// call.
Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return FromErrno("cannot write");
    // After 3 of 10 bytes, the next call offers the remaining 7.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace qvn::posix
