#include "platform/qt/screenshots.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "support/decimal_digits.h"

namespace qvn::qt {
namespace {

// The number a file name "NNN-kind.png" (or the terminal's "NNN-kind.txt") begins with, or -1.
int NumberOf(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (file.extension() != ".png" && file.extension() != ".txt") return -1;
  const std::size_t dash = name.find('-');
  if (dash == std::string::npos || dash > 9) return -1;
  const std::optional<std::uint32_t> number = DecimalDigitsValue(name.substr(0, dash));
  return number ? static_cast<int>(*number) : -1;
}

}  // namespace

int Screenshots::NextNumber() {
  if (last_ < 0) {
    last_ = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*dir_, error))
      last_ = std::max(last_, NumberOf(entry.path()));
  }
  return ++last_;
}

std::optional<std::filesystem::path> Screenshots::Take(QWidget& widget, const std::string& kind) {
  if (!dir_) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(*dir_, error);
  char name[32];
  std::snprintf(name, sizeof name, "%03d-", NextNumber());
  const std::filesystem::path path = *dir_ / (name + kind + ".png");
  if (!widget.grab().save(QString::fromStdString(path.string()), "PNG")) {
    std::fprintf(stderr, "qvn-updater: cannot write the screenshot %s\n", path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::qt
