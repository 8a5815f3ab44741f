// SPDX-License-Identifier: MIT
#include "posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace qvn::posix {
namespace {

// More than a pipe holds at once, so the kernel takes it in several writes.
TEST(WriteAll, WritesATextLongerThanOnePipeWriteTakes) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string text(1 << 20, 'q');
  std::string read;
  // The reader must run alongside the write: once the pipe is full, WriteAll would block for ever
  // with nobody emptying it.
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;)
      read.append(chunk, static_cast<std::size_t>(got));
  });
  EXPECT_TRUE(WriteAll(ends[1], text));
  ::close(ends[1]);
  // The reader's loop ends only at end of input, so the write end has to be closed before this
  // join.
  reader.join();
  ::close(ends[0]);
  EXPECT_EQ(read.size(), text.size());
}

TEST(WriteAll, AnswersNoWithTheErrorOfAFailedWrite) {
  // A valid descriptor opened only for reading makes the write fail with EBADF.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const Status written = WriteAll(fd, "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().code, EBADF);
  EXPECT_EQ(written.error().message, "cannot write: " + std::string(std::strerror(EBADF)));
  ::close(fd);
  // The descriptor is closed by now, so success shows that an empty text makes no write call.
  EXPECT_TRUE(WriteAll(fd, "")) << "nothing to write is no write at all";
}

}  // namespace
}  // namespace qvn::posix
