// SPDX-License-Identifier: MIT
#include "posix/process_end.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>

#ifdef QVN_LEAK_CHECK_BEFORE_EXIT
#include <sanitizer/lsan_interface.h>
#endif

namespace qvn::posix {
namespace {

// A tool started without waiting (the shutdown tool of the restart's text fallback) may still be
// writing the machine's state; the process ends once such children have ended, so whoever sees the
// updater end sees the machine as the tool left it. A child that does not end is not waited for
// beyond a few seconds.
void AwaitUnwaitedChildren() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
    if (pid > 0) continue;
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0 || std::chrono::steady_clock::now() >= deadline) return;  // no children left
    ::usleep(5000);
  }
}

}  // namespace

void EndProcessNow(int status) {
  AwaitUnwaitedChildren();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#ifdef QVN_LEAK_CHECK_BEFORE_EXIT
  // _exit skips the sanitizer's leak check at exit; a leak ends the process here instead.
  __lsan_do_leak_check();
#endif
  // No destructors and no exit handlers: the toolkit's objects may still be in use on the stack.
  ::_exit(status);
}

}  // namespace qvn::posix
