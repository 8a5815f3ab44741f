// SPDX-License-Identifier: MIT
#include "posix/prompt_answer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#include "support/blank_text.h"

namespace qvn::posix {
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGHUP, SIGTERM};

// Lock-free, so that a handler may set it; the first signal caught stays, in whichever thread.
std::atomic<int> gCaught{0};
static_assert(std::atomic<int>::is_always_lock_free);
int gWake[2] = {-1, -1};

extern "C" void CatchEndingSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  gCaught.compare_exchange_strong(none, signal);
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t ignored = ::write(gWake[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

bool WordCollector::Take(char c) {
  if (Complete()) return true;
  if (IsSpace(c)) {
    complete_ = !word_.empty();
  } else {
    word_.push_back(c);
    complete_ = word_.size() >= maxLength_;
  }
  return complete_;
}

EndingSignalCatcher::EndingSignalCatcher() : caught_(&gCaught) {
  gCaught = 0;
  if (::pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
  wake_ = gWake[0];
  struct sigaction catching {};
  catching.sa_handler = CatchEndingSignal;
  // Each handler runs to its end before the next: signals that wait together are caught in the
  // kernel's order, the lowest number first, not the last delivered first.
  sigemptyset(&catching.sa_mask);
  for (const int signal : kEndingSignals) sigaddset(&catching.sa_mask, signal);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (::sigaction(kEndingSignals[i], nullptr, &earlier_[i]) != 0 ||
        earlier_[i].sa_handler == SIG_IGN)
      continue;
    installed_[i] = ::sigaction(kEndingSignals[i], &catching, nullptr) == 0;
  }
}

EndingSignalCatcher::~EndingSignalCatcher() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (installed_[i]) ::sigaction(kEndingSignals[i], &earlier_[i], nullptr);
  if (holding_) ::pthread_sigmask(SIG_SETMASK, &beforeHold_, nullptr);
  for (int& fd : gWake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int EndingSignalCatcher::wakeFd() const { return wake_; }

int EndingSignalCatcher::Caught() const { return caught_->load(); }

void EndingSignalCatcher::Hold() {
  if (holding_) return;
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  holding_ = ::pthread_sigmask(SIG_BLOCK, &ending, &beforeHold_) == 0;
}

int EndingSignalCatcher::Release() {
  if (holding_) ::pthread_sigmask(SIG_SETMASK, &beforeHold_, nullptr);
  holding_ = false;
  return Caught();
}

PromptAnswer ReadPromptAnswer(int fd, std::size_t maxLength, const EndingSignalCatcher& catcher) {
  WordCollector collector(maxLength);
  while (!collector.Complete() && catcher.Caught() == 0) {
    std::array<pollfd, 2> waits{{{fd, POLLIN, 0}, {catcher.wakeFd(), POLLIN, 0}}};
    if (::poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (catcher.Caught() != 0) break;
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // the end of the input, or a stream that cannot be read
    collector.Take(c);
  }
  // A signal that came with the last character still refuses: the answer was not yet taken.
  if (catcher.Caught() != 0) return {{}, catcher.Caught()};
  return {collector.word(), 0};
}

void EndBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // a signal the process cannot be ended by
}

}  // namespace qvn::posix
