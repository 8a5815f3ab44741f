// SPDX-License-Identifier: MIT
// The instructions format of the window's text view: the product line's name, the power
// paragraph and the application's name twice fill its four %@.
#pragma once

#include "support/text_format.h"

namespace qvn {

inline constexpr const char* kInstructionsFormat = TextKey(
    "To update the QVN firmware on your %@:\n\n%@1. Quit all other open applications.\n\n2. Click "
    "Restart in the %@ window and wait for your computer to restart.\n\nThe QVN firmware update "
    "starts automatically. A status bar indicates the progress of the update. During the update "
    "your computer fans will run at full speed, but will return to normal once the update "
    "completes.\n\nImportant: Do not interrupt the update.\n\nYour computer restarts automatically "
    "when the update is completed and opens the %@.\n\n3.  Click OK. The QVN firmware is now "
    "up-to-date.\n\nIf these instructions appear on your screen again, the QVN firmware update was "
    "not successful. Repeat steps 2 and 3.\n");

}  // namespace qvn
