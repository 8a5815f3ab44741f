// Creating a new simulated machine: its machine.json, its file system with the system-version
// record and the machine's tools, and an empty login-item list.
#pragma once

#include <filesystem>
#include <string>

namespace qvn::sim {

struct MachineSpec {
  std::string model = "Corvallent1,1";
  std::string qvnVersion = "1.23f17";
  std::string osVersion = "10.5.8";
};

// Paths inside a machine directory.
inline constexpr const char* kRootDirName = "root";
inline constexpr const char* kLoginItemsFileName = "login-items.json";
inline constexpr const char* kBootTargetFileName = "boot-target.json";
inline constexpr const char* kPowerFileName = "power.json";
inline constexpr const char* kConsoleLogFileName = "console.log";
inline constexpr const char* kFlasherBootsFileName = "flasher-boots.json";
inline constexpr const char* kBootingFileName = "booting.json";
inline constexpr const char* kBootJournalFileName = "boot-journal.json";
inline constexpr const char* kSystemVersionRecordPath = "/etc/halcyra-release";
inline constexpr const char* kBootmarkToolPath = "/usr/sbin/bootmark";
inline constexpr const char* kShutdownToolPath = "/sbin/shutdown";
inline constexpr const char* kLaunchAgentsPath = "/etc/launch-agents";

// The machine.json text of a new machine: the model at the device-tree root, the QVN with its
// version, the NVRAM service without a flash record, the AC adapter connected.
std::string NewMachineJson(const MachineSpec& spec);

// Removes what interrupted atomic writes of the machine's own files left beside them.
void RemoveInterruptedWrites(const std::filesystem::path& dir);

// Creates (or re-creates) the machine at dir, first removing what interrupted writes left.
// toolExecutable is the multi-call tool that is copied in as root/usr/sbin/bootmark and
// root/sbin/shutdown. On failure answers false with a message.
bool InitMachine(const std::filesystem::path& dir, const MachineSpec& spec,
                 const std::filesystem::path& toolExecutable, std::string& error);

}  // namespace qvn::sim
