// SPDX-License-Identifier: MIT
// The titles every toolkit gives on its own, as English keys of the string table: each toolkit
// shows them looked up (its Tr), the scripted toolkit and the recorder as they stand.
#pragma once

#include "support/text_format.h"

namespace qvn {

// The window's own title, before the launch adds the version; also the title of the alerts.
inline constexpr const char* kWindowTitle = TextKey("QVN Firmware Update");
// The alert's default button title when the updater gives none.
inline constexpr const char* kDefaultButtonTitle = TextKey("OK");
// The buttons of the host's authentication prompt. An alert's alternate button with the title
// Cancel is the one that Escape (the end of input at a terminal) presses; no other is.
inline constexpr const char* kPromptAllowTitle = TextKey("Allow");
inline constexpr const char* kPromptCancelTitle = TextKey("Cancel");

}  // namespace qvn
