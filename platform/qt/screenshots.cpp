/*
 * Renders a widget into a PNG at the path numbers_ hands out for the kind; without numbers_
 * nothing is grabbed, and a failed write is reported on stderr and answered with nullopt, not
 * thrown.
 */
#include "platform/qt/screenshots.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/automation/message_line.h"

namespace qvn::qt {

std::optional<std::filesystem::path> Screenshots::Take(QWidget& widget, const std::string& kind) {
  if (!numbers_) return std::nullopt;
  const std::filesystem::path path = numbers_->Next(kind, ".png");
  if (!widget.grab().save(QString::fromStdString(path.string()), "PNG")) {
    std::fprintf(stderr, "qvn-updater: %s\n",
                 MessageLine("cannot write the screenshot " + path.string()).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::qt
