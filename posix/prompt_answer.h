// SPDX-License-Identifier: MIT
// The word a person types at the restart's text prompt, and the signals that end the wait for it:
// an interrupt (Ctrl-C), a hangup or a termination request while the prompt waits is a refusal.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <string>

namespace qvn::posix {

// Collects one word a character at a time: white space before it is skipped, the word ends at the
// next white space (which is taken with it) or at maxLength characters (then nothing more is
// taken).
class WordCollector {
 public:
  explicit WordCollector(std::size_t maxLength) : maxLength_(maxLength) {}
  // Takes the next character of the input; answers true once the word is complete.
  bool Take(char c);
  bool Complete() const { return complete_ || maxLength_ == 0; }
  const std::string& word() const { return word_; }

 private:
  std::size_t maxLength_;
  std::string word_;
  bool complete_ = false;
};

// While it lives, SIGINT, SIGHUP and SIGTERM are caught instead of ending the process (those the
// process ignores stay ignored). Each caught signal is also written to a pipe, so that a wait with
// poll or an event loop wakes for it. Not to be nested; restores the earlier handlers when it goes,
// and then lets go of signals it still holds, which the earlier handlers take.
class EndingSignalCatcher {
 public:
  EndingSignalCatcher();
  ~EndingSignalCatcher();
  EndingSignalCatcher(const EndingSignalCatcher&) = delete;
  EndingSignalCatcher& operator=(const EndingSignalCatcher&) = delete;

  int wakeFd() const;  // readable once a signal has been caught
  int Caught() const;  // the first signal caught, or 0

  // Blocks the three in the calling thread, so that what it does next (a withdrawal, its child
  // processes and waits) is neither cut short nor interrupted; a signal that comes meanwhile
  // waits, or is caught by another thread of the process.
  void Hold();
  // Unblocks what Hold blocked: a signal that waited is caught now. Answers Caught().
  int Release();

 private:
  // The handler's state as the constructor found it: a module that links its own copy of this
  // code (the Qt toolkit) reads the catcher that the program made, not a copy of its own.
  const std::atomic<int>* caught_;
  int wake_ = -1;
  struct sigaction earlier_[3]{};
  bool installed_[3]{};
  bool holding_ = false;
  sigset_t beforeHold_{};
};

struct PromptAnswer {
  std::string word;
  int signal = 0;  // the ending signal that came while the read waited; the word is then empty
};

// Reads one word from fd as WordCollector takes it, a byte at a time so that nothing beyond the
// word is taken from a stream the next program will read. A signal that catcher caught before the
// word was taken ends the read with that signal.
PromptAnswer ReadPromptAnswer(int fd, std::size_t maxLength, const EndingSignalCatcher& catcher);

// Ends the process as signal would have ended it, had it not been caught.
[[noreturn]] void EndBySignal(int signal);

}  // namespace qvn::posix
