// SPDX-License-Identifier: MIT
// An in-memory host for unit tests of the core. Every call is recorded in order in the shared
// journal; the machine's state is plain data that a test sets up before it runs the controller.
// Handles are counted so that a test can check that every entry, service and snapshot was released.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/authorization_book.h"
#include "platform/host_services.h"
#include "support/last_repeats.h"
#include "tests/fakes/journal.h"

namespace qvn::testing {

RegistryValue Data(std::vector<std::uint8_t> bytes);
RegistryValue DataString(const std::string& text);  // the text's bytes and one zero byte
RegistryValue Text(std::string text);
RegistryValue Number(std::int64_t number);
RegistryValue Boolean(bool value);
RegistryValue Array(std::vector<RegistryValue> values);
RegistryValue Dictionary(std::vector<RegistryDictionaryEntry> entries);

struct FakeFile {
  std::vector<std::uint8_t> contents;
  bool executable = false;
  bool readable = true;
};

struct FakeChildExit {
  std::int32_t pid = 100;
  std::int32_t waitStatus = 0;  // traditional wait-status word
};

class FakeHost : public HostServices {
 public:
  explicit FakeHost(Journal& journal);

  // The machine.
  std::int32_t registryOpenStatus = 0;
  bool serviceMatchingFails = false;
  std::map<std::string, RegistryValue> entries;   // path -> dictionary of properties
  std::map<std::string, RegistryValue> services;  // name -> dictionary of properties
  BatteryInfo batteryInfo{0, Array({Dictionary({{"Flags", Number(7)}})})};
  bool activeBattery = true;
  std::optional<RegistryValue> batteryDescription = Dictionary({{"Current Capacity", Number(90)}});
  // Statuses used one per call, the last one repeated; none: 0.
  LastRepeats<std::int32_t> authCreateStatuses, authObtainStatuses, authExecuteStatuses;
  LastRepeats<std::int16_t> systemEventStatuses;
  std::deque<FakeChildExit> childExits;  // answers of WaitForAnyChild in turn; empty: -1
  // The login-item manager: the names on its list, in order, and whether it answers at all. It
  // understands the same three scripts as the simulated machine's.
  std::vector<std::string> loginItems;
  bool loginkeeperRunning = true;
  // Whether the boot target is set: with this bundle's login item, the update is staged.
  bool bootTargetSet = false;
  std::map<std::string, ScriptResult> scriptResults;  // fixed answers by exact script text
  std::optional<BundleInfoTable> plainInfo =
      BundleInfoTable{"QVN Firmware Update", "QVN Firmware Update", "1.0"};
  std::optional<BundleInfoTable> localizedInfo =
      BundleInfoTable{"QVN Firmware Update", "QVN Firmware Update", "1.0"};
  std::map<std::string, std::string> translations;  // key -> translation
  // A resource is found when the file bundlePath/Contents/Resources/base.type is in files.
  std::string bundlePath = "/Applications/QVN Firmware Update.bnd";
  std::optional<std::map<std::string, std::string>> versionRecord =
      std::map<std::string, std::string>{{"ProductVersion", "10.5.8"},
                                         {"ProductBuildVersion", "9L31a"}};
  std::map<std::string, FakeFile> files;  // by path as the updater names it
  // Payloads whose signature the machine's firmware would refuse, with why; the rest may be staged.
  std::map<std::string, std::string> payloadProblems;
  std::vector<std::string> arguments{
      "/Applications/QVN Firmware Update.bnd/Contents/Halcyra/qvn-updater"};
  std::map<std::string, std::string> environment;
  std::string standardInput;   // what ReadStandardInputWord reads from
  int interruptingSignal = 0;  // when set, the next read is cut short by this signal
  int heldSignal = 0;          // a signal that comes once the read has ended, held until released
  std::string standardOutput;  // everything written to standard output

  // What happened.
  std::vector<std::string> consoleLog;
  std::vector<std::string> scripts;                              // every script run, in order
  std::vector<std::pair<std::string, ArgumentVector>> launches;  // privileged launches that started
  std::set<HostHandle> openHandles;

  HostNames Names() const override { return {}; }

  std::int32_t RegistryOpen(RegistryPort& port) override;
  RegistryEntry RegistryEntryAtPath(RegistryPort port, const std::string& path) override;
  ServiceLookup RegistryServiceByName(const std::string& name, RegistryEntry& service) override;
  std::optional<RegistryValue> RegistryCopyProperty(RegistryEntry entry,
                                                    const std::string& property) override;
  std::vector<std::string> RegistryPropertyNames(RegistryEntry entry) override;
  void RegistryRelease(RegistryEntry entry) override;

  BatteryInfo CopyBatteryInfo(RegistryPort port) override;
  PowerSourcesSnapshot CopyPowerSourcesInfo() override;
  PowerSource GetActiveBattery(PowerSourcesSnapshot snapshot) override;
  std::optional<RegistryValue> GetPowerSourceDescription(PowerSourcesSnapshot snapshot,
                                                         PowerSource battery) override;
  void PowerSourcesRelease(PowerSourcesSnapshot snapshot) override;

  std::int32_t AuthCreate(AuthorizationRef& auth) override;
  std::int32_t AuthObtainRight(AuthorizationRef auth, std::uint32_t flags) override;
  void AuthFree(AuthorizationRef auth, bool destroyRights) override;
  std::int32_t AuthExecuteWithPrivileges(AuthorizationRef auth, const std::string& toolPath,
                                         const ArgumentVector& args, HostPipe** pipe) override;
  std::int32_t WaitForAnyChild(std::int32_t& waitStatus) override;

  std::int16_t SendSystemEvent(SystemEvent event) override;
  ScriptResult ScriptRunner(const std::string& script) override;

  std::string BundlePath() const override { return bundlePath; }
  std::optional<BundleInfoTable> BundleInfo(BundleTable table) override;
  std::string LocalizedString(const std::string& key) override;
  std::optional<std::string> ResourcePath(const std::string& baseName,
                                          const std::string& type) override;
  std::optional<std::map<std::string, std::string>> SystemVersionRecord() override;

  FileKind KindOfFile(const std::string& path) override;
  void RemoveFile(const std::string& path) override;
  std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path,
                                                         std::size_t maxLength) override;
  std::optional<std::string> FirmwarePayloadProblem(const std::string& path) override;
  bool OwnUpdateStaged() override;
  std::string FileSystemRepresentation(const std::string& path) override { return path; }

  std::vector<std::string> Arguments() override { return arguments; }
  std::optional<std::string> GetEnvironment(const std::string& name) override;
  void UnsetEnvironment(const std::string& name) override;
  void WriteStandardOutput(const std::string& text) override;
  InputWord ReadStandardInputWord(const std::string& prompt, std::size_t maxLength) override;
  // Both unwind to the test with ProcessEnded{128 + the signal}, as the shell reports such an end.
  void ReleaseEndingSignals() override;
  [[noreturn]] void EndAsInterrupted() override;

  void ConsoleLog(const std::string& text) override;

 private:
  HostHandle Open(const std::string& what);
  ScriptResult RunLoginkeeper(const std::string& script);
  const RegistryValue* Object(RegistryEntry entry) const;

  Journal& journal_;
  HostHandle nextHandle_ = 1;
  AuthorizationBook authorizations_{{authCreateStatuses, authObtainStatuses, authExecuteStatuses}};
  std::size_t eventCalls_ = 0;
  std::map<HostHandle, const RegistryValue*> objects_;
  std::size_t standardInputPos_ = 0;
};

}  // namespace qvn::testing
