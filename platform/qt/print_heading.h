// SPDX-License-Identifier: MIT
// The heading of every printed page: the application's name and what the window shows about the
// update (the current and new versions, the secondary pair when shown), the machine's model and
// the date, in the person's language.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace qvn {
class HostServices;
}

namespace qvn::qt {

class UpdaterWindow;

struct PrintHeading {
  QString title;                          // the application's name
  QList<QPair<QString, QString>> fields;  // caption and value, in order
};

// The heading from the window's version labels, the machine's model as the host's registry
// names it, and today's date in the language of the updater's texts.
PrintHeading HeadingForPrint(const UpdaterWindow& window, HostServices& host, const QString& title);

// The device tree's "model" up to its first zero byte; empty when the registry has none.
QString MachineModel(HostServices& host);

}  // namespace qvn::qt
