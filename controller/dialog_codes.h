// SPDX-License-Identifier: MIT
// The dialog codes by what they tell the user. showDialog takes any code: one the catalogue has no
// entry for shows the generic error dialog with the code as its first internal error number, so
// most failures below are told apart only by that number. The QVN controller shows dialogs of its
// own for kNoUpdate, kLastFlashError and kResetNeeded.
#pragma once

#include <cstdint>

namespace qvn {

using DialogCode = std::int32_t;

namespace dialog {

// The shared catalogue's own dialogs.
inline constexpr DialogCode kQuitConfirmation = 1;
inline constexpr DialogCode kNoACPower = 2;
inline constexpr DialogCode kOSTooOld = 6;
inline constexpr DialogCode kRestartFailed = 7;
inline constexpr DialogCode kNoUpdate = 8;
inline constexpr DialogCode kWrongModel = 9;
inline constexpr DialogCode kNoAlert = 22;  // shows nothing; follows every generic dialog
inline constexpr DialogCode kPartitionScheme = 26;
inline constexpr DialogCode kBootmarkFailed = 28;
inline constexpr DialogCode kMissingResources = 29;
inline constexpr DialogCode kUpdateInterrupted = 45;

// Failures that show the generic dialog.
inline constexpr DialogCode kRegistryLookupFailed = 0;
inline constexpr DialogCode kNoBootmarkArguments = 3;
inline constexpr DialogCode kFirmwareNameNotQvn = 11;
inline constexpr DialogCode kVersionsUnreadable = 12;
inline constexpr DialogCode kFlasherMissing = 14;
inline constexpr DialogCode kNoVersionPrefix = 17;
inline constexpr DialogCode kInvalidFileVersion = 18;
inline constexpr DialogCode kFirmwareUnreadable = 19;
inline constexpr DialogCode kNotQvnFile = 20;
inline constexpr DialogCode kNoFirmwareFile = 21;

// Generic dialogs that no operation shows; only the dialog previews do.
inline constexpr DialogCode kUnassigned4 = 4;
inline constexpr DialogCode kUnassigned13 = 13;
inline constexpr DialogCode kUnassigned15 = 15;
inline constexpr DialogCode kUnassigned16 = 16;

// The QVN controller's own dialogs (generic in the shared catalogue).
inline constexpr DialogCode kLastFlashError = 10;
inline constexpr DialogCode kResetNeeded = 31;

// Detail codes: the second internal error number that a generic dialog shows (fGeneralError).
// The registry lookup's failures show them beside kRegistryLookupFailed; a model without a board
// shows kDetailNoBoard with kWrongModel.
inline constexpr std::int32_t kDetailNoRegistryEntry = 46;
inline constexpr std::int32_t kDetailNoProperty = 47;
inline constexpr std::int32_t kDetailNoRegistry = 48;
inline constexpr std::int32_t kDetailNoBoard = 49;

}  // namespace dialog
}  // namespace qvn
