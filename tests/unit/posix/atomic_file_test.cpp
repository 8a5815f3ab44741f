// SPDX-License-Identifier: MIT
#include "posix/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "machine/machine_dir.h"
#include "machine/machine_setup.h"
#include "tests/unit/machine/temp_machine_dir.h"

namespace qvn::posix {
namespace {

using qvn::testing::ReadFile;
using qvn::testing::TempMachineDir;
using qvn::testing::WriteFile;

// Checks how files beneath a temporary machine folder are replaced, copied and cleaned up after
// interrupted writes. The tests write through machine.held with paths built from machine.dir, then
// look at the outcome with plain stat calls and directory listings, so the result is judged
// independently of the code that wrote it. Leftovers are planted by hand under temporary names and
// swept with RemoveInterruptedWrites. ModeOf keeps the permission, set-id and sticky bits and
// drops the file type, so its answer compares directly with an octal mode.
unsigned ModeOf(const std::filesystem::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return status.st_mode & 07777;
}

TEST(AtomicFileTest, AReplacedFileKeepsItsModeAndANewFileGetsTheGivenOne) {
  TempMachineDir machine;
  const auto file = machine.dir / "machine.json";
  ::chmod(file.c_str(), 0600);
  ASSERT_TRUE(WriteFileAtomically(machine.held, file, "{}\n"));
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ReadFile(file), "{}\n");
  ASSERT_TRUE(WriteFileAtomically(machine.held, machine.dir / "new.json", "[]", 0640));
  EXPECT_EQ(ModeOf(machine.dir / "new.json"), 0640u);
  // Installing a tool makes it executable whatever the file it replaces was.
  WriteFile(machine.folder / "tool", "#!/bin/sh\n");
  // The tool already exists with mode 0600. A copy that kept the old mode, as WriteFileAtomically
  // does for machine.json above, would leave it unable to run.
  const auto tool = machine.dir / "root/sbin/shutdown";
  ::chmod(tool.c_str(), 0600);
  ASSERT_TRUE(CopyFileAtomically(machine.held, machine.folder / "tool", tool));
  EXPECT_EQ(ModeOf(tool), 0755u);
}

TEST(AtomicFileTest, NewFilesHonourTheUmaskAndReplacedOnesKeepTheirMode) {
  TempMachineDir machine;
  const auto kept = machine.dir / "login-items.json";
  ::chmod(kept.c_str(), 0644);
  // The umask belongs to the whole process, so the three results are gathered in one bool and the
  // old mask is put back before an ASSERT can leave the test.
  const mode_t saved = ::umask(077);
  const bool written = WriteFileAtomically(machine.held, machine.dir / "power.json", "{}") &&
                       CopyFileAtomically(machine.held, kept, machine.dir / "root/sbin/new-tool") &&
                       WriteFileAtomically(machine.held, kept, "[]");
  ::umask(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(ModeOf(machine.dir / "power.json"), 0600u);
  // The mask 077 strips the group and other bits: the 0755 of an installed tool becomes 0755 &
  // ~077 = 0700.
  EXPECT_EQ(ModeOf(machine.dir / "root/sbin/new-tool"), 0700u);
  EXPECT_EQ(ModeOf(kept), 0644u);
}

// An interrupted write's temporary name is never one that a prepared file or link can take.
TEST(AtomicFileTest, TheTemporaryIsMadeAnewAndALinkedFolderIsNotSwept) {
  TempMachineDir machine;
  const auto decoy = machine.folder / "decoy";
  WriteFile(decoy / "kept", "decoy");
  WriteFile(decoy / ".halcyra-release.Ab12Cd", "decoy");
  // The real folder has to go first, because the link takes its name.
  std::filesystem::remove_all(machine.dir / "root/etc");
  std::filesystem::create_directory_symlink(decoy, machine.dir / "root/etc");
  // A sweep that followed the link would find a matching temporary name in the decoy folder and
  // delete it there.
  qvn::machine::RemoveInterruptedWrites(qvn::machine::MachineDir(machine.dir));
  EXPECT_TRUE(std::filesystem::exists(decoy / ".halcyra-release.Ab12Cd"));
  const auto written =
      WriteFileAtomically(machine.held, machine.dir / "root/etc/halcyra-release", "x");
  ASSERT_FALSE(written);
  const std::string& error = written.error().message;
  EXPECT_NE(error.find("root/etc: a link inside the machine folder"), std::string::npos) << error;
  // Still the two planted files: the sweep took nothing, and the refused write left neither its
  // target nor a temporary behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(decoy), {}), 2);
}

TEST(AtomicFileTest, OnlyTheExactTemporaryNamesOfAFileCount) {
  // A match is a dot, the file's name, another dot and exactly six letters or digits. The rows
  // miss by one thing at a time: five or seven characters, a dash, no leading dot or two, another
  // character for the second dot, no suffix, another file's name.
  const struct {
    const char* name;
    bool temporary;
  } kCases[] = {
      {".power.json.aZ09xY", true},   {".power.json.AAAAAA", true},  {".power.json.aZ09x", false},
      {".power.json.aZ09xYz", false}, {".power.json.aZ-9xY", false}, {"power.json.aZ09xY", false},
      {".power.jsonXaZ09xY", false},  {".power.json", false},        {".other.json.aZ09xY", false},
      {"..power.json.aZ09xY", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(IsTemporaryFileOf(c.name, "power.json"), c.temporary) << c.name;
}

TEST(AtomicFileTest, TheMachineRemovesTheLitterOfItsOwnFilesAndNothingElse) {
  TempMachineDir machine;
  const std::vector<std::filesystem::path> litter = {
      machine.dir / ".machine.json.Ab12Cd",
      machine.dir / ".boot-target.json.XXXXXX",
      machine.dir / ".flasher-boots.json.q1w2e3",
      machine.dir / ".boot-journal.json.000000",
      machine.dir / "root/etc/.halcyra-release.ZZZZZZ",
      machine.dir / "root/usr/sbin/.bootmark.aaaaaa"};
  // Near misses, in order: a suffix of five characters, a file the machine does not own, a machine
  // file's temporary in the wrong folder, and one outside the machine folder.
  const std::vector<std::filesystem::path> kept = {
      machine.dir / ".machine.json.Ab12C", machine.dir / ".notes.txt.Ab12Cd",
      machine.dir / "root/etc/.machine.json.Ab12Cd", machine.folder / ".machine.json.Ab12Cd"};
  for (const auto& file : litter) WriteFile(file, "{");
  for (const auto& file : kept) WriteFile(file, "{");
  // "folder" has six letters, so this name has the form of a temporary of power.json; being a
  // directory is what sets it apart.
  std::filesystem::create_directory(machine.dir / ".power.json.folder");
  qvn::machine::RemoveInterruptedWrites(qvn::machine::MachineDir(machine.dir));
  for (const auto& file : litter) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  for (const auto& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_TRUE(std::filesystem::exists(machine.dir / ".power.json.folder"));
  EXPECT_TRUE(std::filesystem::exists(machine.dir / "machine.json"));
}

}  // namespace
}  // namespace qvn::posix
