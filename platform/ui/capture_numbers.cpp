// SPDX-License-Identifier: MIT
#include "platform/ui/capture_numbers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <system_error>

#include "support/decimal_digits.h"

namespace qvn {
namespace {

// The number a capture "NNN-kind.png" or "NNN-kind.txt" begins with, or -1.
int NumberOf(const std::filesystem::path& file) {
  // A name counts only with one of the two extensions and a dash after at most nine characters, so
  // the largest number, 999999999, fits an int.
  const std::string name = file.filename().string();
  if (file.extension() != ".png" && file.extension() != ".txt") return -1;
  const std::size_t dash = name.find('-');
  if (dash == std::string::npos || dash > 9) return -1;
  const std::optional<std::uint32_t> number = DecimalDigitsValue(name.substr(0, dash));
  return number ? static_cast<int>(*number) : -1;
}

}  // namespace

std::filesystem::path CaptureNumbers::Next(const std::string& kind, const std::string& extension) {
  std::error_code error;
  std::filesystem::create_directories(dir_, error);
  // The folder is scanned on the first call only; later calls count on in memory. With
  // 007-alert.png and 012-window.txt there, the next is 013. Other names give -1, which never
  // lowers the maximum, so a folder without captures starts at 001.
  if (last_ < 0) {
    last_ = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, error))
      last_ = std::max(last_, NumberOf(entry.path()));
  }
  char number[16];
  std::snprintf(number, sizeof number, "%03d-", ++last_);
  return dir_ / (number + kind + extension);
}

}  // namespace qvn
