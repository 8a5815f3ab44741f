// SPDX-License-Identifier: MIT
#include "platform/terminal/text_captures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/support/temp_folder.h"

namespace qvn::terminal {
namespace {

namespace fs = std::filesystem;

// Plants a symbolic link where a capture is first written, then reads the saved file and the
// link's target back as raw bytes to show that only the capture changed.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A link prepared at a name the capture might write under is replaced, never written through.
TEST(TextCapturesTest, ALinkAtACapturesNameIsNotWrittenThrough) {
  const qvn::testing::TempFolder folder("qvn-captures");
  const fs::path& top = folder.path();
  const fs::path shots = top / "shots", decoy = top / "decoy";
  fs::create_directory(shots);
  std::ofstream(decoy) << "outside";
  // The link works only if its name matches exactly: number 001 for the first capture in an empty
  // folder, the name given to Save, and this process's id.
  fs::create_symlink(decoy, shots / (".001-window.txt.partial-" + std::to_string(::getpid())));
  TextCaptures captures(shots);
  const auto saved = captures.Save("the window", "window");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, shots / "001-window.txt");
  EXPECT_EQ(Read(*saved), "the window");
  EXPECT_FALSE(fs::is_symlink(*saved));
  EXPECT_EQ(Read(decoy), "outside");
}

}  // namespace
}  // namespace qvn::terminal
