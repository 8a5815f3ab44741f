// The standard about panel: the application's name and version, shown beside the window without
// blocking it.
#pragma once

#include <optional>
#include <string>

class QMessageBox;
class QWidget;

namespace qvn::qt {

QMessageBox* MakeAboutPanel(QWidget* parent, const std::string& name,
                            const std::optional<std::string>& version);

}  // namespace qvn::qt
