/*
 * Checks how a prompt's answer is read from a descriptor while ending signals are caught. Each
 * test makes an EndingSignalCatcher, and the reading tests pass it to ReadPromptAnswer with the
 * read end of a pipe. The answer then holds either a word or the signal that broke the wait.
 */
#include "platform/posix/prompt_answer.h"

#include <gtest/gtest.h>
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
      // Gives the main thread time to install the catcher and start waiting; without a catcher the
      // signal's default action would end the test process.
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
  // Keeps the destructor from closing the same descriptor again.
  input.ends[1] = -1;
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 3, catcher).word, "ple");
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 255, catcher).word, "ase");
  EXPECT_EQ(ReadPromptAnswer(input.ends[0], 255, catcher).word, "");  // the end of the input
}

// A signal the process ignores stays ignored, and the earlier handlers come back afterwards.
TEST(PromptAnswer, TheCatcherLeavesIgnoredSignalsAndRestoresHandlers) {
  // Must come before the catcher is made, which is when it finds the signal ignored.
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
