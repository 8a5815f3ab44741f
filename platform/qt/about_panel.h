// SPDX-License-Identifier: MIT
// The standard about panel: the application's icon, name and version, its copyright line and its
// support site, shown beside the window without blocking it.
#pragma once

class QDialog;
class QWidget;

namespace qvn {
struct AboutPanelTexts;
}

namespace qvn::qt {

// The panel shows the application's window icon.
QDialog* MakeAboutPanel(QWidget* parent, const AboutPanelTexts& texts);

}  // namespace qvn::qt
