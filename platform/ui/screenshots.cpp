// SPDX-License-Identifier: MIT
#include "platform/ui/screenshots.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "posix/new_file.h"
#include "support/message_line.h"

namespace qvn::qt {

// The picture is made in memory and written as a new file (posix/new_file.h), so that a link
// already at its name is replaced rather than written through.
std::optional<std::filesystem::path> Screenshots::Take(QWidget& widget, const std::string& kind) {
  if (!numbers_) return std::nullopt;
  const std::filesystem::path path = numbers_->Next(kind, ".png");
  QByteArray png;
  QBuffer buffer(&png);
  const Status written =
      !buffer.open(QIODevice::WriteOnly) || !widget.grab().save(&buffer, "PNG")
          ? Fail(path.string() + ": cannot make the picture")
          : posix::WriteNewFile(
                path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
  if (!written) {
    std::fprintf(stderr, "qvn-updater: cannot write the screenshot %s\n",
                 MessageLine(written.error().message).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::qt
