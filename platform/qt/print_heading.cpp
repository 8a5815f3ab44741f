// SPDX-License-Identifier: MIT
#include "platform/qt/print_heading.h"

#include <QDate>
#include <QLabel>
#include <QLocale>

#include "platform/host_services.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/updater_window.h"
#include "platform/ui/tr.h"

namespace qvn::qt {

// Collects the caption and value rows for a printed page's heading. HeadingForPrint copies the
// texts the window's labels show at that moment and adds the date; MachineModel looks up the model
// in the host's registry. A failed lookup gives an empty string, which leaves the model row out.
QString MachineModel(HostServices& host) {
  RegistryPort port = kNoHandle;
  if (host.RegistryOpen(port) != 0) return {};
  const RegistryEntry entry = host.RegistryEntryAtPath(port, host.Names().deviceTreeRootPath);
  if (entry == kNoHandle) return {};
  const std::optional<RegistryValue> model = host.RegistryCopyProperty(entry, "model");
  // Released before the value is checked, so that the early return for a missing property does not
  // keep the entry.
  host.RegistryRelease(entry);
  if (!model) return {};
  if (model->kind == kRegistryKindString) return QString::fromStdString(model->text);
  // Other kinds are read as raw bytes: "AB", a zero byte and "C" give "AB", and with no zero byte
  // the whole text is kept.
  std::string text(model->data.begin(), model->data.end());
  return QString::fromStdString(text.substr(0, text.find('\0')));
}

PrintHeading HeadingForPrint(const UpdaterWindow& window, HostServices& host,
                             const QString& title) {
  PrintHeading heading{title, {}};
  heading.fields.append({Tr("Current QVN version:"), window.currentVersion()->text()});
  heading.fields.append({Tr("New QVN version:"), window.newVersion()->text()});
  // isHidden() tells whether the label itself was hidden; isVisible() would also drop the pair
  // whenever the window is not on screen.
  if (!window.slaveVersion()->isHidden())
    heading.fields.append({window.slaveVersionCaption()->text(), window.slaveVersion()->text()});
  if (const QString model = MachineModel(host); !model.isEmpty())
    heading.fields.append({Tr("Machine model:"), model});
  heading.fields.append(
      {Tr("Date:"), TextsLocale().toString(QDate::currentDate(), QLocale::LongFormat)});
  return heading;
}

}  // namespace qvn::qt
