// SPDX-License-Identifier: MIT
// The end of a process that cannot unwind: the toolkits' objects may still be in use on the stack.
#pragma once

namespace qvn::posix {

// Waits a few seconds at most for children that nobody waits for, flushes the standard streams
// and ends the process with status, running no destructors and no exit handlers.
[[noreturn]] void EndProcessNow(int status);

}  // namespace qvn::posix
