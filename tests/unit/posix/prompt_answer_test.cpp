// SPDX-License-Identifier: MIT
#include "posix/prompt_answer.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace qvn::posix {
namespace {

struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    for (int fd : ends)
      if (fd >= 0) ::close(fd);
  }
};

TEST(PromptAnswer, AnEndingSignalWhileTheReadWaitsEndsItWithThatSignal) {
  for (const int sent : {SIGINT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sent);
    Pipe input;  // stays open and empty: the read waits for the person
    std::thread sender([sent] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::kill(::getpid(), sent);
    });
    const EndingSignalCatcher catcher;
    const PromptAnswer answer = ReadPromptAnswer(input.ends[0], 255, catcher);
    sender.join();
    EXPECT_EQ(answer.signal, sent);
    EXPECT_EQ(answer.word, "");
  }
}

TEST(PromptAnswer, TakesOneWordAndLeavesTheRest) {
  Pipe input;
  const std::string typed = " \n yes please";
  ASSERT_EQ(::write(input.ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const EndingSignalCatcher catcher;
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 255, catcher).word, "yes");
  ::close(input.ends[1]);
  input.ends[1] = -1;
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 3, catcher).word, "ple");
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 255, catcher).word, "ase");
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 255, catcher).word, "");  // the end of the input
}

// While held, a signal waits: nothing is interrupted; it is caught when the hold ends, and the
// first that came is the one the catcher answers.
TEST(PromptAnswer, HeldSignalsWaitUntilTheHoldEnds) {
  EndingSignalCatcher catcher;
  catcher.Hold();
  ::kill(::getpid(), SIGHUP);
  ::kill(::getpid(), SIGTERM);
  EXPECT_EQ(catcher.Caught(), 0);
  EXPECT_EQ(catcher.Release(), SIGHUP);
  sigset_t blocked;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGTERM));
}

// A signal the process ignores stays ignored, and the earlier handlers come back afterwards.
TEST(PromptAnswer, TheCatcherLeavesIgnoredSignalsAndRestoresHandlers) {
  std::signal(SIGHUP, SIG_IGN);
  {
    const EndingSignalCatcher catcher;
    struct sigaction during {};
    ::sigaction(SIGHUP, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, SIG_DFL);
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace qvn::posix
