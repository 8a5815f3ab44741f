// SPDX-License-Identifier: MIT
// The machine directory's names, in one place for the simulated host and the machine's tools: its
// files, the fixed system paths under its root, the registry names the tools read and write and the
// payload variable the flasher looks for.
#pragma once

#include <filesystem>
#include <string>

#include "support/qvn_updater_result.h"

namespace qvn::machine {

inline constexpr const char* kMachineFileName = "machine.json";
inline constexpr const char* kRootDirName = "root";
inline constexpr const char* kLoginItemsFileName = "login-items.json";
inline constexpr const char* kBootTargetFileName = "boot-target.json";
inline constexpr const char* kPowerFileName = "power.json";
inline constexpr const char* kConsoleLogFileName = "console.log";
inline constexpr const char* kFlasherBootsFileName = "flasher-boots.json";
inline constexpr const char* kBootingFileName = "booting.json";
inline constexpr const char* kBootJournalFileName = "boot-journal.json";
inline constexpr const char* kFlashHistoryFileName = "flash-history.jsonl";
// The state files that the programs read and replace: each is a regular file or absent.
inline constexpr const char* kStateFileNames[] = {kLoginItemsFileName, kBootTargetFileName,
                                                  kPowerFileName,      kFlasherBootsFileName,
                                                  kBootingFileName,    kBootJournalFileName};

// Fixed system paths: they lie under DIR/root.
inline constexpr const char* kSystemVersionRecordPath = "/etc/halcyra-release";
inline constexpr const char* kBootmarkToolPath = "/usr/sbin/bootmark";
inline constexpr const char* kShutdownToolPath = "/sbin/shutdown";
inline constexpr const char* kLaunchAgentsPath = "/etc/launch-agents";
// The fixed system paths that are files: the record and the two tools.
inline constexpr const char* kSystemFilePaths[] = {kSystemVersionRecordPath, kBootmarkToolPath,
                                                   kShutdownToolPath};

// The registry as machine.json holds it.
inline constexpr const char* kDeviceTreeRoot = "DeviceTree:/";
inline constexpr const char* kModelProperty = "model";
inline constexpr const char* kQvnService = "VorlixQVN";
inline constexpr const char* kQvnVersionProperty = "qvn-version";
// The last-flash record's service and property, as the updater reads them.
using qvn::kFlasherResultProperty;
using qvn::kNvramService;

// The NVRAM variable that the flasher's options must name for it to find the payload.
inline constexpr const char* kPayloadVariable = "efi-vorlix-payload0-data";

// The machine names itself to its tools in this variable.
inline constexpr const char* kMachineVariable = "QVN_MACHINE";

// A fixed system path of the machine at dir: dir/root followed by the path.
std::filesystem::path UnderRoot(const std::filesystem::path& dir, const std::string& systemPath);

}  // namespace qvn::machine
