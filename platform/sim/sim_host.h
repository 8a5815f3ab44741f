// SPDX-License-Identifier: MIT
// The simulated Halcyra host: HostServices over a machine directory (docs/machine-directory.md).
// The hardware and host state come from DIR/machine.json, read once; fixed system paths resolve
// under DIR/root; tools run as real child processes; every call with an effect is recorded in the
// transcript.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine_config.h"
#include "machine/machine_dir.h"
#include "machine/machine_lock.h"
#include "platform/authorization_book.h"
#include "platform/automation/transcript.h"
#include "platform/host_services.h"
#include "platform/sim/loginkeeper.h"
#include "posix/prompt_answer.h"
#include "support/result.h"

namespace qvn {
class AuthPrompter;
}

namespace qvn::sim {

class SimHost : public HostServices {
 public:
  // The machine of the environment and the bundle of the running executable. An unusable machine
  // gives the one line that says why.
  static Result<std::unique_ptr<SimHost>> Create(std::vector<std::string> arguments,
                                                 Transcript& transcript);

  SimHost(std::filesystem::path machineDir, std::filesystem::path bundlePath,
          machine::MachineConfig config, std::vector<std::string> arguments,
          Transcript& transcript);

  // Who asks the person when the machine leaves the administrator right to them.
  void SetPrompter(AuthPrompter* prompter) { prompter_ = prompter; }
  const std::filesystem::path& machineDir() const { return machine_.dir(); }
  // The real file behind a path as the updater names it: the host's fixed system paths and every
  // path outside the bundle lie under DIR/root.
  std::filesystem::path Resolve(const std::string& path) const;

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

  std::string BundlePath() const override { return bundlePath_.string(); }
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

  std::vector<std::string> Arguments() override { return arguments_; }
  std::optional<std::string> GetEnvironment(const std::string& name) override;
  void UnsetEnvironment(const std::string& name) override;
  void WriteStandardOutput(const std::string& text) override;
  InputWord ReadStandardInputWord(const std::string& prompt, std::size_t maxLength) override;
  void ReleaseEndingSignals() override;
  [[noreturn]] void EndAsInterrupted() override;

  void ConsoleLog(const std::string& text) override;

 private:
  HostHandle NewHandle() { return nextHandle_++; }
  std::int32_t AskForRight();

  // How long a change waits for another program that holds the machine before the updater gives
  // up with the holder's line: long enough for a machine command to finish its work.
  static constexpr machine::LockPatience kChangePatience{5000};
  void HoldForChange();
  void ChangeDone();

  machine::MachineLock lock_;
  bool keepLock_ = false;  // held to the end of the process: handed down, or the update started

  machine::MachineDir machine_;
  std::filesystem::path bundlePath_;
  std::optional<std::optional<BundleInfoTable>> bundleInfo_;  // once read
  machine::MachineConfig config_;
  std::vector<std::string> arguments_;
  Transcript& transcript_;
  Loginkeeper loginkeeper_;
  AuthPrompter* prompter_ = nullptr;
  int interruptedBy_ = 0;                              // the signal that cut the last read short
  std::optional<posix::EndingSignalCatcher> catcher_;  // from the prompt to what its answer did

  HostHandle nextHandle_ = 1;
  std::map<HostHandle, const RegistryValue*> registryObjects_;
  AuthorizationBook authorizations_{
      {config_.auth.create, config_.auth.obtain, config_.auth.execute}};
  std::size_t eventCalls_ = 0;
  bool consoleRefused_ = false;    // said once on standard error why the console log is not written
  bool recordUnreadable_ = false;  // said once why the system-version record cannot be read
};

}  // namespace qvn::sim
