#include "platform/terminal/text_captures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "support/decimal_digits.h"

namespace qvn::terminal {
namespace {

// The number a capture or picture "NNN-kind.txt" / "NNN-kind.png" begins with, or -1.
int NumberOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (file.extension() != ".txt" && file.extension() != ".png") return -1;
  const std::size_t dash = name.find('-');
  if (dash == std::string::npos || dash > 9) return -1;
  const std::optional<std::uint32_t> number = DecimalDigitsValue(name.substr(0, dash));
  return number ? static_cast<int>(*number) : -1;
}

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

int TextCaptures::NextNumber() {
  if (last_ < 0) {
    last_ = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*dir_, error))
      last_ = std::max(last_, NumberOf(entry.path()));
  }
  return ++last_;
}

std::optional<std::filesystem::path> TextCaptures::Save(const std::string& text,
                                                        const std::string& kind) {
  if (!dir_) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(*dir_, error);
  char name[32];
  std::snprintf(name, sizeof name, "%03d-", NextNumber());
  const std::filesystem::path path = *dir_ / (name + kind + ".txt");
  if (!WriteWhole(path, text)) {
    std::fprintf(stderr, "qvn-updater: cannot write the screen capture %s\n", path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::terminal
