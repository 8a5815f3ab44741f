#include "platform/terminal/text_captures.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace qvn::terminal {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A link prepared at a name the capture might write under is replaced, never written through.
TEST(TextCapturesTest, ALinkAtACapturesNameIsNotWrittenThrough) {
  std::string pattern = (fs::temp_directory_path() / "qvn-captures-XXXXXX").string();
  const fs::path top = ::mkdtemp(pattern.data());
  const fs::path shots = top / "shots", decoy = top / "decoy";
  fs::create_directory(shots);
  std::ofstream(decoy) << "outside";
  fs::create_symlink(decoy, shots / (".001-window.txt.partial-" + std::to_string(::getpid())));
  TextCaptures captures(shots);
  const auto saved = captures.Save("the window", "window");
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, shots / "001-window.txt");
  EXPECT_EQ(Read(*saved), "the window");
  EXPECT_FALSE(fs::is_symlink(*saved));
  EXPECT_EQ(Read(decoy), "outside");
  fs::remove_all(top);
}

}  // namespace
}  // namespace qvn::terminal
