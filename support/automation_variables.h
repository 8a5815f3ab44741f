// SPDX-License-Identifier: MIT
// The environment variables of an automated run, by name: what the toolkits, the updater's entry,
// the machine's tools and the journey recorder read or set.
#pragma once

namespace qvn {

// The toolkit a run uses: "qt", "terminal" or "scripted".
inline constexpr const char* kToolkitVariable = "QVN_TOOLKIT";
// The file the transcript is appended to.
inline constexpr const char* kTranscriptVariable = "QVN_TRANSCRIPT";
// The alert results, comma-separated, one per alert in order.
inline constexpr const char* kAlertAnswersVariable = "QVN_ALERT_ANSWERS";
// The user actions, comma-separated, done once the launch handler has returned.
inline constexpr const char* kActionsVariable = "QVN_ACTIONS";
// The folder the review captures of the window, the alerts and the flasher go to.
inline constexpr const char* kScreenshotsVariable = "QVN_SCREENSHOTS";
// The PDF file the Qt toolkit prints to instead of showing the print dialog.
inline constexpr const char* kPrintToVariable = "QVN_PRINT_TO";

}  // namespace qvn
