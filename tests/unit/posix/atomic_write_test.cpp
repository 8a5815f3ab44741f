// SPDX-License-Identifier: MIT
// A write replaces the file by renaming a new one over it, so a write that fails midway leaves
// the old contents whole and no temporary behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "posix/atomic_file.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/machine/temp_machine_dir.h"

namespace qvn::posix {
namespace {

namespace fs = std::filesystem;
using qvn::testing::ReadFile;
using qvn::testing::TempFolder;
using qvn::testing::WriteFile;

ino_t InodeOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return status.st_ino;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, a write past limit bytes of any file fails with EFBIG, for root too, instead of
// raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
    const rlimit lowered{limit, previous_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST(AtomicWriteTest, TheFileIsReplacedByANewOneAndALinkToTheOldOneKeepsItsContents) {
  const TempFolder folder("qvn-atomic");
  const fs::path file = folder.path() / "state.json", kept = folder.path() / "kept";
  WriteFile(file, "old contents");
  fs::create_hard_link(file, kept);
  const ino_t before = InodeOf(file);
  const Status written = WriteFileAtomically(kAsNamed, file, "new contents");
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(ReadFile(file), "new contents");
  EXPECT_NE(InodeOf(file), before);
  EXPECT_EQ(ReadFile(kept), "old contents");
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"kept", "state.json"}));
}

TEST(AtomicWriteTest, AWriteThatFailsMidwayLeavesTheOldFileWholeAndNoTemporary) {
  const TempFolder folder("qvn-atomic");
  const fs::path file = folder.path() / "state.json";
  WriteFile(file, "old contents");
  const std::string large(64 * 1024, 'x');
  std::string error;
  {
    const FileSizeLimit limit(4096);  // the first 4096 bytes are written, the rest is refused
    const Status written = WriteFileAtomically(kAsNamed, file, large);
    ASSERT_FALSE(written);
    error = written.error().message;
  }
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(file), "old contents");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"state.json"});
  // Without the limit the same write goes through.
  const Status again = WriteFileAtomically(kAsNamed, file, large);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(ReadFile(file), large);
}

}  // namespace
}  // namespace qvn::posix
