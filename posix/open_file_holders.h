// SPDX-License-Identifier: MIT
// The processes that have a file open: the holders of a lock that was handed down to a child, when
// the one that took it has gone.
#pragma once

#include <sys/types.h>

#include <vector>

namespace qvn::posix {

// The processes other than this one, lowest id first, with a descriptor open on the file that fd
// is open on; only those whose descriptors this process may look at (its user's) are found.
std::vector<pid_t> ProcessesWithFileOpen(int fd);

// Whether the process pid is there (running, or not yet reaped).
bool ProcessExists(pid_t pid);

}  // namespace qvn::posix
