// SPDX-License-Identifier: MIT
// The application's icon, as the bundle names it in its information table ("icon", a file in the
// bundle's resources). Windows, alerts, the administrator prompt and the about panel show it.
#pragma once

#include <QIcon>

namespace qvn {
class HostServices;
}

class QPixmap;

namespace qvn::qt {

// The bundle's icon; the null icon when the table names none or the file cannot be read.
QIcon LoadAppIcon(HostServices& host);

// The application's window icon at the size an alert shows it; a null pixmap without an icon.
QPixmap AlertIconPixmap();

}  // namespace qvn::qt
