// SPDX-License-Identifier: MIT
#include "platform/qt/platform_notes.h"

#include <QString>
#include <QStringView>
#include <array>
#include <string_view>

namespace qvn::qt {
namespace {

// What QPlatformWindow's default implementations warn each time the toolkit shows a window or
// brings it to the front on a plugin that does not override them.
constexpr std::array kPlatformNotes = {
    u"This plugin does not support propagateSizeHints()",
    u"This plugin does not support raise()",
};
// Qt's note that it picks a runtime folder of its own when the session has none: the updater keeps
// nothing there, so the choice is nobody's concern (printed once for each folder Qt looks up).
constexpr std::u16string_view kNoRuntimeFolderNote = u"QStandardPaths: XDG_RUNTIME_DIR not set";

QtMessageHandler passOn = nullptr;

void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (IsPlatformNote(type, message)) return;
  if (passOn != nullptr) passOn(type, context, message);
}

}  // namespace

bool IsPlatformNote(QtMsgType type, const QString& message) {
  if (type != QtWarningMsg) return false;
  for (const char16_t* note : kPlatformNotes)
    if (message == QStringView(note)) return true;
  return message.startsWith(QStringView(kNoRuntimeFolderNote));
}

void FilterPlatformNotes() {
  const QtMessageHandler previous = qInstallMessageHandler(DropPlatformNotes);
  if (previous != DropPlatformNotes) passOn = previous;
}

}  // namespace qvn::qt
