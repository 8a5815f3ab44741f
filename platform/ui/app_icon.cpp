// SPDX-License-Identifier: MIT
#include "platform/ui/app_icon.h"

#include <QApplication>
#include <QBuffer>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QWindow>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/host_services.h"

namespace qvn::qt {
namespace {

// The size at which the platform's alerts show the application's icon, in logical pixels.
constexpr int kAlertIconSize = 64;
// An icon file this large is no icon.
constexpr std::size_t kMaxIconBytes = 16 * 1024 * 1024;

// The icon's image, decoded at its first use rather than at start: a platform that shows no
// window icons (the offscreen one) never asks for it, and one that does asks as the window is
// made. It answers as a QIcon of that image does: its pixmaps and sizes are that icon's, and the
// size it answers before decoding is the one that icon answers (the image's own size, made to fit
// the size asked for).
class DecodedOnUseIconEngine : public QIconEngine {
 public:
  DecodedOnUseIconEngine(QByteArray bytes, QByteArray format, QSize size)
      : bytes_(std::move(bytes)), format_(std::move(format)), size_(size) {}

  // As an icon of an image paints: its pixmap for the rectangle in the painter's device pixels.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }
  // The size given is in device pixels already: the decoded icon is asked at a ratio of 1.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Decoded().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (size_.width() > size.width() || size_.height() > size.height())
      return size_.scaled(size, Qt::KeepAspectRatio);
    return size_;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Decoded().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("DecodedOnUseIconEngine"); }
  QIconEngine* clone() const override { return new DecodedOnUseIconEngine(*this); }

 private:
  const QIcon& Decoded() {
    if (!decoded_) {
      QImage image;
      const bool read = image.loadFromData(bytes_, format_.constData());
      decoded_ = read ? QIcon(QPixmap::fromImage(image)) : QIcon();
      bytes_.clear();
    }
    return *decoded_;
  }

  QByteArray bytes_;
  QByteArray format_;
  QSize size_;
  std::optional<QIcon> decoded_;
};

// The size an image's header gives, without decoding the image.
QSize ImageSize(QByteArray& data, const QByteArray& format) {
  QBuffer buffer(&data);
  return QImageReader(&buffer, format).size();
}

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
  // The header alone is read now: an image that does not even say its size is no icon.
  QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<qsizetype>(bytes->size()));
  const QByteArray format = QByteArray::fromStdString(file.substr(dot + 1));
  const QSize size = ImageSize(data, format);
  if (!size.isValid() || size.isEmpty()) return {};
  return QIcon(new DecodedOnUseIconEngine(std::move(data), format, size));
}

QPixmap AlertIconPixmap() {
  const QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) return {};
  return icon.pixmap(QSize(kAlertIconSize, kAlertIconSize), qApp->devicePixelRatio());
}

}  // namespace qvn::qt
