// SPDX-License-Identifier: MIT
#include "posix/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "posix/atomic_file.h"
#include "posix/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/machine/temp_machine_dir.h"

namespace qvn::posix {
namespace {

namespace fs = std::filesystem;
using qvn::testing::ReadFile;
using qvn::testing::WriteFile;

// A folder "inside" with a file, a folder and links of every kind, and a folder "outside" that
// the links point into.
struct BeneathTest : ::testing::Test {
  // The two WriteFile calls come first, so both folders exist before links are put in them.
  // "dangling" points to a name that does not exist, so a create that followed it would leave a
  // visible file outside.
  void SetUp() override {
    WriteFile(inside() / "sub/file", "inside");
    WriteFile(outside() / "file", "outside");
    fs::create_directory_symlink(outside(), inside() / "linked-folder");
    fs::create_symlink(outside() / "file", inside() / "sub/linked-file");
    fs::create_symlink(outside() / "absent", inside() / "dangling");
  }

  fs::path inside() const { return top / "inside"; }
  fs::path outside() const { return top / "outside"; }

  qvn::testing::TempFolder folder{"qvn-beneath"};
  // Bound to the path held by folder, so folder must stay declared before it: members are
  // initialised in declaration order.
  const fs::path& top = folder.path();
};

using Opener = Result<UniqueFd> (*)(int, const fs::path&, int, mode_t);

TEST_F(BeneathTest, BothResolversRefuseEveryLinkAndEveryWayOut) {
  // The error tells the two refusals apart: ELOOP for a link at any position, EXDEV for a path
  // that climbs out or is absolute. The O_PATH row matters because a plain open with O_PATH and
  // O_NOFOLLOW would succeed and hand back the link itself.
  const struct {
    const char* relative;
    int flags;
    int error;  // 0: opens
  } kCases[] = {
      {"sub/file", O_RDONLY, 0},
      {"sub", O_RDONLY | O_DIRECTORY, 0},
      {"", O_RDONLY | O_DIRECTORY, 0},
      {"./sub/./file", O_RDONLY, 0},
      {"sub/new", O_WRONLY | O_CREAT | O_EXCL, 0},
      {"sub/linked-file", O_RDONLY, ELOOP},
      {"sub/linked-file", O_PATH, ELOOP},
      {"linked-folder/file", O_RDONLY, ELOOP},
      {"linked-folder/new", O_WRONLY | O_CREAT, ELOOP},
      {"linked-folder", O_RDONLY | O_DIRECTORY, ELOOP},
      {"dangling", O_WRONLY | O_CREAT, ELOOP},
      {"../outside/file", O_RDONLY, EXDEV},
      {"sub/../../outside/file", O_RDONLY, EXDEV},
      {"/etc/passwd", O_RDONLY, EXDEV},
      {"sub/missing", O_RDONLY, ENOENT},
  };
  // Both functions run through the same table, so they must agree on the error value as well as on
  // the refusal.
  const std::pair<const char*, Opener> kResolvers[] = {
      {"chosen", static_cast<Opener>(&OpenBeneath)}, {"by components", &OpenBeneathByComponents}};
  for (const auto& [name, open] : kResolvers)
    for (const auto& c : kCases) {
      // The "sub/new" row uses O_EXCL, so a file left by the first resolver would make the second
      // fail with EEXIST.
      fs::remove(inside() / "sub/new");
      const posix::UniqueFd dir(::open(inside().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      const auto fd = open(dir.get(), c.relative, c.flags, 0600);
      // Success counts as 0. A failure that carries no errno value becomes -1, which matches no
      // row and so fails the check.
      EXPECT_EQ(fd ? 0 : fd.error().code.value_or(-1), c.error) << name << ": " << c.relative;
    }
  // The rows with O_CREAT could have made files through the links; these checks show that the
  // refusal came before any effect outside.
  EXPECT_EQ(ReadFile(outside() / "file"), "outside");
  EXPECT_FALSE(fs::exists(outside() / "new"));
  EXPECT_FALSE(fs::exists(outside() / "absent"));
}

TEST_F(BeneathTest, TheFailureNamesTheLinkOnTheWay) {
  // The path goes on after the link, yet the message names only the link itself, which is what a
  // person has to find.
  EXPECT_EQ(BeneathProblem(inside(), "linked-folder/a/b", ELOOP),
            (inside() / "linked-folder").string() +
                ": a link inside the machine folder; it is not followed");
  EXPECT_EQ(BeneathProblem(inside(), "sub/linked-file", ELOOP),
            LinkRefusal(inside() / "sub/linked-file"));
  EXPECT_EQ(BeneathProblem(inside(), "../x", EXDEV),
            (inside() / "../x").string() + ": leads out of the machine folder");
}

// The held folder's own path may pass through a link; what lies beneath it may not.
TEST_F(BeneathTest, AHeldFolderIsReachedThroughItsOwnLinkButNothingBeneathIt) {
  fs::create_directory_symlink(inside(), top / "alias");
  const fs::path held = top / "alias";
  const Root root(held);
  // The read gives an optional inside a result. value_or folds a failure into the empty optional,
  // so a failed read and a missing file both differ from the expected text.
  EXPECT_EQ(ReadFileText(root, held / "sub/file").value_or(std::nullopt), "inside");
  const auto read = ReadFileText(root, held / "sub/linked-file");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, LinkRefusal(held / "sub/linked-file"));
  EXPECT_EQ(read.error().code, ELOOP);
  // For an open, a missing file is a failure with ENOENT, distinct from the ELOOP of a link.
  EXPECT_EQ(OpenPath(root, held / "sub/none", O_RDONLY).error().code, ENOENT);
  const auto written = WriteFileAtomically(root, held / "linked-folder/new", "x");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message, LinkRefusal(held / "linked-folder"));
  EXPECT_FALSE(RemoveFileDurably(root, held / "linked-folder/file"));
  // Here only the destination passes through a link. The checks below show that the source stayed
  // in place and the outside file kept its contents.
  EXPECT_FALSE(RenameFileDurably(root, held / "sub/file", held / "linked-folder/file"));
  EXPECT_EQ(ReadFile(outside() / "file"), "outside");
  EXPECT_EQ(ReadFile(inside() / "sub/file"), "inside");
  EXPECT_FALSE(fs::exists(outside() / "new"));

  // A link at a file's own name is replaced or removed itself, never what it points to.
  ASSERT_TRUE(WriteFileAtomically(root, held / "sub/linked-file", "new"));
  EXPECT_FALSE(fs::is_symlink(inside() / "sub/linked-file"));
  EXPECT_TRUE(RemoveFileDurably(root, held / "dangling"));
  EXPECT_FALSE(fs::is_symlink(inside() / "dangling"));
  // Had the write gone through the link, this file would now hold "new".
  EXPECT_EQ(ReadFile(outside() / "file"), "outside");
}

// Only the root handed to an open confines it: the same path opened as named follows its link, and
// a root confines nothing outside its folder, nor the folder itself.
TEST_F(BeneathTest, ARootConfinesOnlyWhatLiesBeneathItsFolder) {
  const Root root(inside());
  EXPECT_EQ(root.Beneath(inside() / "sub/./file"), fs::path("sub/file"));
  EXPECT_EQ(root.Beneath(inside() / "sub/../sub/file"), fs::path("sub/file"));
  // The folder itself is not beneath the root, so it has no relative path, not even an empty one.
  EXPECT_EQ(root.Beneath(inside()), std::nullopt);
  EXPECT_EQ(root.Beneath(inside() / "../outside/file"), std::nullopt);
  // "inside-not" begins with the same characters as "inside", so a comparison of plain string
  // prefixes would wrongly accept it.
  EXPECT_EQ(root.Beneath(top / "inside-not"), std::nullopt);
  EXPECT_EQ(kAsNamed.Beneath(inside() / "sub/file"), std::nullopt);

  EXPECT_FALSE(ReadFileText(root, inside() / "sub/linked-file"));
  EXPECT_EQ(ReadFileText(kAsNamed, inside() / "sub/linked-file").value_or(std::nullopt), "outside");
  EXPECT_EQ(ReadFileText(root, outside() / "file").value_or(std::nullopt), "outside");
  // The same path is refused or opened depending on the root. For inside() the link lies beneath
  // the folder; for inside()/sub it lies beside it, so the open follows it as named.
  EXPECT_FALSE(OpenPlace(root, inside() / "linked-folder/file"));
  EXPECT_TRUE(OpenPlace(Root(inside() / "sub"), inside() / "linked-folder/file"));
}

TEST_F(BeneathTest, FoldersAreMadeBeneathAndNeverThroughALink) {
  const posix::UniqueFd dir(::open(inside().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  EXPECT_TRUE(MakeFoldersBeneath(dir.get(), "a/b/c"));
  EXPECT_TRUE(fs::is_directory(inside() / "a/b/c"));
  // Folders that already exist count as success, so a caller may repeat the call.
  EXPECT_TRUE(MakeFoldersBeneath(dir.get(), "a/b"));  // already there
  const Status made = MakeFoldersBeneath(dir.get(), "linked-folder/made");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().code, ELOOP);
  // The message carries the relative path as given, since the call receives only a descriptor for
  // the folder.
  EXPECT_EQ(made.error().message, "linked-folder/made: " + std::string(std::strerror(ELOOP)));
  EXPECT_FALSE(fs::exists(outside() / "made"));
}

}  // namespace
}  // namespace qvn::posix
