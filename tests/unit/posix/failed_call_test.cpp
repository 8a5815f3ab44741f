// SPDX-License-Identifier: MIT
// What the floor's calls answer when the system refuses them: the line a person reads, and the
// errno value a caller tells the failures apart by.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "posix/child_launch.h"
#include "posix/file_chunks.h"
#include "posix/file_text.h"
#include "posix/new_file.h"
#include "tests/support/temp_folder.h"

namespace qvn::posix {
namespace {

namespace fs = std::filesystem;

// Provokes real refusals with a missing path, a folder where a file is expected and a file where a
// folder is expected, then compares the whole message and, where there is one, the errno value.
// Expected messages take the system's wording from Why, so they match whatever text strerror gives
// on the platform. A few successful reads stand beside the failures to show where the line between
// them runs.
std::string Why(int code) { return std::strerror(code); }

// Path only joins a name to the fresh folder and creates nothing, so "none" stays missing in these
// tests.
class FailedCallTest : public ::testing::Test {
 protected:
  qvn::testing::TempFolder folder{"qvn-failed-call"};
  fs::path Path(const char* name) const { return folder.path() / name; }
};

TEST_F(FailedCallTest, AChildThatCannotStartIsNamedWithTheReason) {
  // The failed start comes back from LaunchChild itself, so the caller does not have to infer it
  // from a child's exit status.
  const auto pid = LaunchChild({Path("none"), {}, {}});
  ASSERT_FALSE(pid);
  EXPECT_EQ(pid.error().message, "cannot start " + Path("none").string() + ": " + Why(ENOENT));
  EXPECT_EQ(pid.error().code, ENOENT);
}

TEST_F(FailedCallTest, ChunkedReadsSayWhyAFileCannotBeRead) {
  const auto nothing = [](std::string_view) {};
  const Status missing = ReadFileInChunks(kAsNamed, Path("none"), nothing);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, Path("none").string() + ": cannot be opened: " + Why(ENOENT));
  EXPECT_EQ(missing.error().code, ENOENT);
  // A directory can be opened for reading on POSIX systems, so it is turned down by its type, and
  // the message has no errno text.
  const Status folderRead = ReadFileInChunks(kAsNamed, folder.path(), nothing);
  ASSERT_FALSE(folderRead);
  EXPECT_EQ(folderRead.error().message, folder.path().string() + ": not a regular file");

  std::ofstream(Path("file")) << "abc";
  std::string taken;
  ASSERT_TRUE(ReadFileInChunks(kAsNamed, Path("file"),
                               [&taken](std::string_view chunk) { taken += chunk; }));
  EXPECT_EQ(taken, "abc");
}

// No file is a value; a file that is there but cannot be read is a failure of its own.
TEST_F(FailedCallTest, AWholeReadTellsAMissingFileFromOneThatCannotBeRead) {
  const auto missing = ReadFileText(kAsNamed, Path("none"));
  ASSERT_TRUE(missing);
  // The result succeeded but the optional inside it is empty: that is how a missing file is told
  // from a failure.
  EXPECT_FALSE(*missing);
  const auto folderRead = ReadFileStart(kAsNamed, folder.path(), 4);
  ASSERT_FALSE(folderRead);
  EXPECT_EQ(folderRead.error().message, folder.path().string() + ": cannot be read");
  std::ofstream(Path("file")) << "abcdef";
  // Only the first 4 of the 6 bytes come back.
  EXPECT_EQ(ReadFileStart(kAsNamed, Path("file"), 4).value_or(std::nullopt), "abcd");
}

TEST_F(FailedCallTest, ANewFileThatCannotBeMadeNamesItsPathAndLeavesNothing) {
  // The parent folder "none" is what is missing, so creating the file fails with ENOENT.
  const Status written = WriteNewFile(Path("none/file"), "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message,
            Path("none/file").string() + ": cannot create: " + Why(ENOENT));
  EXPECT_EQ(written.error().code, ENOENT);

  std::ofstream(Path("file")) << "abc";
  // A valid descriptor of a regular file stands where a folder's is expected, which gives ENOTDIR
  // rather than EBADF.
  const UniqueFd notAFolder(::open(Path("file").c_str(), O_RDONLY | O_CLOEXEC));
  const auto temporary = CreateTemporaryAt(notAFolder.get(), "x", 0600);
  ASSERT_FALSE(temporary);
  EXPECT_EQ(temporary.error().message, "cannot create a temporary file: " + Why(ENOTDIR));
  EXPECT_EQ(temporary.error().code, ENOTDIR);
}

}  // namespace
}  // namespace qvn::posix
