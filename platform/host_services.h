// SPDX-License-Identifier: MIT
// The host operating-system services the updater relies on, and nothing more.
//
// This header and gui_toolkit.h are the only things outside the core that the core may include.
// Every host (the simulated machine, the in-memory test host) implements this interface.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/authorization_status.h"
#include "support/bundle_info.h"
#include "support/registry_value.h"

namespace qvn {

// Handle of a host object that must be given back with the matching release call:
// registry entries and services, power-source snapshots and batteries, authorizations.
using HostHandle = std::uint32_t;
inline constexpr HostHandle kNoHandle = 0;

using RegistryPort = HostHandle;
using RegistryEntry = HostHandle;
using AuthorizationRef = HostHandle;
using PowerSourcesSnapshot = HostHandle;
using PowerSource = HostHandle;

// Result of a service lookup by name.
enum class ServiceLookup {
  kFound,
  kNoEntry,       // no service of that name
  kNoDictionary,  // the host could not make the lookup's match criteria
};

struct BatteryInfo {
  std::int32_t status = 0;  // 0, or e.g. 0xe00002c7 when the machine keeps no battery information
  std::optional<RegistryValue> info;  // an array, when the call returned one
};

// The answer of a script run. A run that failed yields kNone; only kTrue has the boolean value
// true.
enum class ScriptResult { kNone, kFalse, kTrue, kObject };

enum class BundleTable { kPlain, kLocalized };

enum class SystemEvent { kRestart, kShutDown };

// What a path names: nothing, something, or a regular file the user may run.
enum class FileKind { kNone, kPresent, kExecutable };

// SendSystemEvent: the system process cannot be found.
inline constexpr std::int16_t kSystemProcessNotFound = -600;

// Options of AuthObtainRight.
inline constexpr std::uint32_t kAuthFlagInteractionAllowed = 1u << 0;
inline constexpr std::uint32_t kAuthFlagExtendRights = 1u << 1;

// A stream to a privileged child's standard input and output; no caller in this system asks for
// one.
struct HostPipe;

using ArgumentVector = std::vector<std::string>;

// A word read from standard input. interrupted: the program was told to end (an interrupt, a
// hangup, a termination request) while the read waited; the text is then empty.
struct InputWord {
  std::string text;
  bool interrupted = false;
};

// The names of host calls and objects that diagnostics print, and the device tree's root entry:
// the Halcyra system's own, which both hosts give.
struct HostNames {
  std::string registry = "HalcyraRegistry";                     // the hardware registry's own name
  std::string registryCopyProperty = "RegistryCopyProperty";    // the property-reading call
  std::string registryServiceLookup = "RegistryServiceByName";  // the service-lookup call
  std::string copyBatteryInfo = "CopyBatteryInfo";
  std::string authCreate = "AuthCreate";
  std::string authObtainRight = "AuthObtainRight";
  std::string authExecuteWithPrivileges = "AuthExecuteWithPrivileges";
  std::string systemVersionRecord = "halcyra-release";  // the record's file name
  std::string deviceTreeRootPath = "DeviceTree:/";      // the root entry, plane included
};

class HostServices {
 public:
  virtual ~HostServices() = default;

  // The names that diagnostics print, and the device tree's root entry.
  virtual HostNames Names() const = 0;

  // Hardware registry.
  virtual std::int32_t RegistryOpen(RegistryPort& port) = 0;
  virtual RegistryEntry RegistryEntryAtPath(RegistryPort port, const std::string& path) = 0;
  virtual ServiceLookup RegistryServiceByName(const std::string& name, RegistryEntry& service) = 0;
  virtual std::optional<RegistryValue> RegistryCopyProperty(RegistryEntry entry,
                                                            const std::string& property) = 0;
  // The names of an entry's properties, in the registry's order; none for an unknown entry.
  virtual std::vector<std::string> RegistryPropertyNames(RegistryEntry entry) = 0;
  virtual void RegistryRelease(RegistryEntry entry) = 0;

  // Power information.
  virtual BatteryInfo CopyBatteryInfo(RegistryPort port) = 0;
  virtual PowerSourcesSnapshot CopyPowerSourcesInfo() = 0;
  virtual PowerSource GetActiveBattery(PowerSourcesSnapshot snapshot) = 0;  // kNoHandle: none
  virtual std::optional<RegistryValue> GetPowerSourceDescription(PowerSourcesSnapshot snapshot,
                                                                 PowerSource battery) = 0;
  virtual void PowerSourcesRelease(PowerSourcesSnapshot snapshot) = 0;

  // Authorization and privileged launch.
  virtual std::int32_t AuthCreate(AuthorizationRef& auth) = 0;
  virtual std::int32_t AuthObtainRight(AuthorizationRef auth, std::uint32_t flags) = 0;
  virtual void AuthFree(AuthorizationRef auth, bool destroyRights) = 0;
  virtual std::int32_t AuthExecuteWithPrivileges(AuthorizationRef auth, const std::string& toolPath,
                                                 const ArgumentVector& args, HostPipe** pipe) = 0;
  // Waits for any child process; answers its process id, or -1 when the wait failed.
  virtual std::int32_t WaitForAnyChild(std::int32_t& waitStatus) = 0;

  // System events and scripts.
  virtual std::int16_t SendSystemEvent(SystemEvent event) = 0;
  virtual ScriptResult ScriptRunner(const std::string& script) = 0;

  // The application bundle, its resources and its string table.
  virtual std::string BundlePath() const = 0;
  virtual std::optional<BundleInfoTable> BundleInfo(BundleTable table) = 0;
  virtual std::string LocalizedString(const std::string& key) = 0;
  virtual std::optional<std::string> ResourcePath(const std::string& baseName,
                                                  const std::string& type) = 0;
  virtual std::optional<std::map<std::string, std::string>> SystemVersionRecord() = 0;

  // Files. Fixed system paths are the host's to resolve.
  virtual FileKind KindOfFile(const std::string& path) = 0;
  virtual void RemoveFile(const std::string& path) = 0;  // the outcome is not reported
  // The file's first maxLength bytes (all of it when it is shorter); nothing when it cannot be
  // read.
  virtual std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path,
                                                                 std::size_t maxLength) = 0;
  virtual std::string FileSystemRepresentation(const std::string& path) = 0;
  // Why the firmware payload at path may not be staged, in one line: its signature is missing,
  // malformed, made by a key the machine's firmware does not trust, or does not match its bytes.
  // nullopt when it may be staged, and always on a machine whose firmware holds no keys.
  virtual std::optional<std::string> FirmwarePayloadProblem(const std::string& path) = 0;
  // Whether this bundle's update is staged and the machine has not restarted since: the boot
  // target is set and a login item starts this bundle. Only looks; records nothing.
  virtual bool OwnUpdateStaged() = 0;

  // Process, environment and standard streams.
  virtual std::vector<std::string> Arguments() = 0;  // every argument, the program's path first
  virtual std::optional<std::string> GetEnvironment(const std::string& name) = 0;
  virtual void UnsetEnvironment(const std::string& name) = 0;
  virtual void WriteStandardOutput(const std::string& text) = 0;
  // Writes prompt to standard output, then reads one word from standard input: leading white space
  // skipped, at most maxLength characters; empty at the end of input. From the prompt's first
  // character on, a signal to end the program interrupts the read instead of ending it; once the
  // read has ended, such signals are held until ReleaseEndingSignals or EndAsInterrupted, so that
  // what the answer starts is finished first.
  virtual InputWord ReadStandardInputWord(const std::string& prompt, std::size_t maxLength) = 0;
  // Lets the held signals go: the first that came while they were held ends the process now, as it
  // would have ended it. Nothing when none came or none are held.
  virtual void ReleaseEndingSignals() = 0;
  // Ends the process as the signal that interrupted the last read would have ended it.
  [[noreturn]] virtual void EndAsInterrupted() = 0;

  // The console log: one line per call.
  virtual void ConsoleLog(const std::string& text) = 0;
};

}  // namespace qvn
