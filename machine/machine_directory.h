// SPDX-License-Identifier: MIT
// The machine directory's names, in one place for the simulated host and the machine's tools: its
// files, the fixed system paths under its root, the registry names the tools read and write and the
// payload variable the flasher looks for.
#pragma once

#include <filesystem>
#include <string>

#include "support/qvn_service.h"
#include "support/qvn_updater_result.h"
#include "support/system_paths.h"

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

// Fixed system paths: they lie under DIR/root. The updater names the two tools and the
// launch-agents folder too.
inline constexpr const char* kSystemVersionRecordPath = "/etc/halcyra-release";
using qvn::kBootmarkToolPath;
using qvn::kLaunchAgentsPath;
using qvn::kShutdownToolPath;
// The fixed system paths that are files: the record and the two tools.
inline constexpr const char* kSystemFilePaths[] = {kSystemVersionRecordPath, kBootmarkToolPath,
                                                   kShutdownToolPath};

// The registry as machine.json holds it.
inline constexpr const char* kDeviceTreeRoot = "DeviceTree:/";
inline constexpr const char* kModelProperty = "model";
// The QVN's service and version property, and the last-flash record's service and property, as
// the updater reads them.
using qvn::kFlasherResultProperty;
using qvn::kNvramService;
using qvn::kQvnService;
using qvn::kQvnVersionProperty;

// The NVRAM variable that the flasher's options must name for it to find the payload.
inline constexpr const char* kPayloadVariable = "efi-vorlix-payload0-data";

// The machine names itself to its tools in this variable.
inline constexpr const char* kMachineVariable = "QVN_MACHINE";

// A fixed system path of the machine at dir: dir/root followed by the path.
std::filesystem::path UnderRoot(const std::filesystem::path& dir, const std::string& systemPath);

}  // namespace qvn::machine
