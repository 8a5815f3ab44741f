// SPDX-License-Identifier: MIT
#include "platform/qt/app_icon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <cstddef>

#include "platform/host_services.h"

namespace qvn::qt {
namespace {

// The size at which the platform's alerts show the application's icon, in logical pixels.
constexpr int kAlertIconSize = 64;
// An icon file this large is no icon.
constexpr std::size_t kMaxIconBytes = 16 * 1024 * 1024;

}  // namespace

QIcon LoadAppIcon(HostServices& host) {
  const auto info = host.BundleInfo(BundleTable::kPlain);
  if (!info || !info->icon) return {};
  const std::string& file = *info->icon;
  const auto dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  const auto path = host.ResourcePath(file.substr(0, dot), file.substr(dot + 1));
  if (!path) return {};
  // Read through the host, which opens without blocking and takes regular files only; decoded
  // from memory with the format named, so that the image reader does not ask every format plugin.
  const auto bytes = host.ReadFileStart(*path, kMaxIconBytes);
  if (!bytes || bytes->size() == kMaxIconBytes) return {};
  QImage image;
  if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()),
                          file.substr(dot + 1).c_str()))
    return {};
  return QIcon(QPixmap::fromImage(image));
}

QPixmap AlertIconPixmap() {
  const QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) return {};
  return icon.pixmap(QSize(kAlertIconSize, kAlertIconSize), qApp->devicePixelRatio());
}

}  // namespace qvn::qt
