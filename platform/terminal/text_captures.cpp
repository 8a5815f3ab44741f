#include "platform/terminal/text_captures.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/automation/message_line.h"

namespace qvn::terminal {
namespace {

bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path partial =
      path.parent_path() /
      ("." + path.filename().string() + ".partial-" + std::to_string(getpid()));
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    file.flush();
    if (!file) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) std::filesystem::remove(partial, error);
  return !error;
}

}  // namespace

std::optional<std::filesystem::path> TextCaptures::Save(const std::string& text,
                                                        const std::string& kind) {
  if (!numbers_) return std::nullopt;
  const std::filesystem::path path = numbers_->Next(kind, ".txt");
  if (!WriteWhole(path, text)) {
    std::fprintf(stderr, "qvn-updater: %s\n",
                 MessageLine("cannot write the screen capture " + path.string()).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::terminal
