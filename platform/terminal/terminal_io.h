// SPDX-License-Identifier: MIT
// The terminal the text toolkit talks to: the controlling terminal (/dev/tty), opened apart from
// standard input and output, so that what the program reads from standard input stays its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvn::terminal {

class TerminalIO {
 public:
  // The controlling terminal; without one, output goes to standard error and nothing can be read.
  static TerminalIO OpenControllingTerminal();
  // inputFd < 0: nothing to read. The descriptors are closed with the object when owned.
  TerminalIO(int inputFd, int outputFd, bool owned);
  ~TerminalIO();
  TerminalIO(TerminalIO&& other) noexcept;
  TerminalIO& operator=(TerminalIO&&) = delete;
  TerminalIO(const TerminalIO&) = delete;
  TerminalIO& operator=(const TerminalIO&) = delete;

  void Write(std::string_view text);

  struct Input {
    enum class Kind { kLine, kEnded, kResized } kind;
    std::string line;  // without its line end, for kLine
  };
  // One line; kEnded once the input has ended (or without a terminal); kResized when the terminal
  // changed its size while nothing was typed yet (what is typed meanwhile stays to be read).
  Input Read();
  // The width to lay text out at: the terminal's, within sensible bounds; 80 when unknown.
  std::size_t Width() const;
  // The terminal's rows; 0 when unknown.
  std::size_t Height() const;

 private:
  int input_ = -1;
  int output_ = -1;
  bool owned_ = false;
  bool ended_ = false;
};

}  // namespace qvn::terminal
