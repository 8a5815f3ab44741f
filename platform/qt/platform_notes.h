// SPDX-License-Identifier: MIT
// Qt's platform plugins say on standard error what they cannot do for a window (the offscreen
// platform has no window manager to take size hints or to raise a window). Those notes are no
// news to the person running the updater or the flasher: a message handler drops them, and every
// other message reaches standard error as Qt's own handler writes it.
#pragma once

#include <QtGlobal>

class QString;

namespace qvn::qt {

// True for the platform plugins' notes that the filter drops.
bool IsPlatformNote(QtMsgType type, const QString& message);

// Installs the filter in front of the handler in place (Qt's default one, at first); installing
// it again changes nothing.
void FilterPlatformNotes();

}  // namespace qvn::qt
