// SPDX-License-Identifier: MIT
#include "platform/sim/sim_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "machine/bundle_layout.h"
#include "machine/bundle_resources.h"
#include "machine/firmware_signature.h"
#include "machine/login_item_list.h"
#include "machine/machine_layout.h"
#include "machine/machine_lock.h"
#include "machine/machine_setup.h"
#include "machine/power_request.h"
#include "machine/restart_hint.h"
#include "machine/system_version_record.h"
#include "platform/auth_prompter.h"
#include "platform/sim/console_line.h"
#include "platform/sim/machine_location.h"
#include "platform/sim/privileged_launch.h"
#include "posix/atomic_file.h"
#include "posix/beneath.h"
#include "posix/file_text.h"
#include "posix/in_place_file.h"
#include "posix/process_end.h"
#include "posix/prompt_answer.h"
#include "posix/unique_fd.h"
#include "posix/utc_time.h"
#include "posix/write_all.h"
#include "support/exit_status.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "support/text_format.h"
#include "support/transcript_names.h"

namespace qvn::sim {
namespace {

// A battery handle that never collides with a counted handle.
constexpr PowerSource kActiveBattery = 0x80000001u;

// Appends one line to a regular file that is opened without blocking; fails when it cannot be
// opened, is no regular file of one link, or does not take the line (a full disk).
Status AppendLine(const posix::Root& root, const std::filesystem::path& file,
                  const std::string& line) {
  const auto fd =
      posix::OpenPath(root, file, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY, 0644);
  if (!fd) return fd.error();
  if (auto refusal = posix::InPlaceRefusal(fd->get(), file)) return Fail(*refusal);
  // One write call for the whole line (O_APPEND), so that lines of processes writing at once
  // never interleave.
  if (const Status written = posix::WriteAll(fd->get(), line); !written)
    return Prefixed(file.string(), written.error());
  return {};
}

// The host's own paths, which always lie in the machine, wherever the bundle is.
bool IsFixedSystemPath(const std::filesystem::path& named) {
  for (const char* path : machine::kSystemFilePaths)
    if (named == path) return true;
  return posix::LiesWithin(named, machine::kLaunchAgentsPath);
}

// A bundle that holds the machine folder would make every path of the machine one of the bundle's.
std::optional<std::string> BundleHoldingMachine(const std::filesystem::path& bundle,
                                                const std::filesystem::path& machine) {
  std::error_code failure;
  const auto realBundle = std::filesystem::weakly_canonical(bundle, failure);
  const auto realMachine = std::filesystem::weakly_canonical(machine, failure);
  if (failure || !posix::LiesWithin(realMachine, realBundle)) return std::nullopt;
  return bundle.string() + ": the application bundle holds the machine folder " + machine.string() +
         "; it is not used";
}

void SayOnce(bool& said, const std::string& line) {
  if (said) return;
  said = true;
  std::cerr << ReportLine(kUpdaterProgram, line) << std::endl;
}

}  // namespace

Result<std::unique_ptr<SimHost>> SimHost::Create(std::vector<std::string> arguments,
                                                 Transcript& transcript) {
  const auto bundle = BundleOfRunningExecutable();
  if (!bundle) return bundle.error();
  const auto located = LocateMachine(machine::MachineToolsDir(machine::BundlePrograms(*bundle)));
  if (!located) return located.error();
  const machine::MachineDir machine(*located);
  if (auto refusal = BundleHoldingMachine(*bundle, machine.dir()))
    return Fail(MessageLine(*refusal), ErrorKind::kUnusableMachine);
  if (auto link = machine::LinkInMachine(machine.dir()))
    return Fail(MessageLine(*link), ErrorKind::kUnusableMachine);
  if (auto unusable = machine::UnusableStateFile(machine.dir()))
    return Fail(MessageLine(*unusable), ErrorKind::kUnusableMachine);
  auto config = machine::LoadMachineConfig(machine);
  if (!config) return config.error();
  auto host = std::make_unique<SimHost>(machine.dir(), *bundle, std::move(*config),
                                        std::move(arguments), transcript);
  // Under qvn-machine run the machine is run's, handed down for the whole launch.
  if (auto inherited = machine::MachineLock::Inherited(machine.dir())) {
    host->lock_ = std::move(*inherited);
    host->keepLock_ = true;
  }
  return host;
}

SimHost::SimHost(std::filesystem::path machineDir, std::filesystem::path bundlePath,
                 machine::MachineConfig config, std::vector<std::string> arguments,
                 Transcript& transcript)
    : machine_(std::move(machineDir)),
      bundlePath_(std::move(bundlePath)),
      config_(std::move(config)),
      arguments_(std::move(arguments)),
      transcript_(transcript),
      loginkeeper_(machine_, config_.loginkeeperRunning) {
  machine::BindStringTables(bundlePath_);
}

std::filesystem::path SimHost::Resolve(const std::string& path) const {
  const std::filesystem::path named = std::filesystem::path(path).lexically_normal();
  if (named.is_absolute() && !IsFixedSystemPath(named) && posix::LiesWithin(named, bundlePath_))
    return named;
  return machine_.underRoot(named);
}

// The machine's lock: taken for each change of the machine's state, and from the first privileged
// launch on (the staging, the login item and the restart request belong together) kept to the end.

// A lock that cannot be taken ends the process, as a machine in use does at the start. The change
// is asked for by a host call (the privileged launch, the system event, the script, the removal)
// that the controller makes from inside the toolkit's event loop: none of those calls has a status
// that means "another program holds the machine", any it has would let the controller go on as if
// the machine had said no, and no failure may unwind to main through the toolkit's loop.
void SimHost::HoldForChange() {
  if (lock_.held()) return;
  auto lock = machine::MachineLock::Take(machine_.dir(), machine::LockMode::kExclusive,
                                         "qvn-updater", kChangePatience);
  if (!lock) {
    std::cerr << ReportLine(kUpdaterProgram, lock.error()) << std::endl;
    posix::EndProcessNow(kExitUnusableMachine);
  }
  lock_ = std::move(*lock);
}

void SimHost::ChangeDone() {
  if (!keepLock_) lock_ = machine::MachineLock();
}

// Hardware registry.

std::int32_t SimHost::RegistryOpen(RegistryPort& port) {
  port = config_.registry.openStatus == 0 ? NewHandle() : kNoHandle;
  return config_.registry.openStatus;
}

RegistryEntry SimHost::RegistryEntryAtPath(RegistryPort, const std::string& path) {
  const auto found = config_.registry.entries.find(path);
  if (found == config_.registry.entries.end()) return kNoHandle;
  const HostHandle entry = NewHandle();
  registryObjects_[entry] = &found->second;
  return entry;
}

ServiceLookup SimHost::RegistryServiceByName(const std::string& name, RegistryEntry& service) {
  service = kNoHandle;
  if (config_.registry.serviceMatchingFails) return ServiceLookup::kNoDictionary;
  const auto found = config_.registry.services.find(name);
  if (found == config_.registry.services.end()) return ServiceLookup::kNoEntry;
  service = NewHandle();
  registryObjects_[service] = &found->second;
  return ServiceLookup::kFound;
}

std::optional<RegistryValue> SimHost::RegistryCopyProperty(RegistryEntry entry,
                                                           const std::string& property) {
  const auto found = registryObjects_.find(entry);
  if (found == registryObjects_.end()) return std::nullopt;
  const RegistryValue* value = found->second->Find(property);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::vector<std::string> SimHost::RegistryPropertyNames(RegistryEntry entry) {
  std::vector<std::string> names;
  const auto found = registryObjects_.find(entry);
  if (found == registryObjects_.end()) return names;
  for (const auto& property : found->second->dictionary) names.push_back(property.key);
  return names;
}

void SimHost::RegistryRelease(RegistryEntry entry) { registryObjects_.erase(entry); }

// Power information.

BatteryInfo SimHost::CopyBatteryInfo(RegistryPort) {
  return BatteryInfo{config_.power.batteryInfoStatus, config_.power.batteryInfo};
}

PowerSourcesSnapshot SimHost::CopyPowerSourcesInfo() { return NewHandle(); }

PowerSource SimHost::GetActiveBattery(PowerSourcesSnapshot) {
  return config_.power.activeBattery ? kActiveBattery : kNoHandle;
}

std::optional<RegistryValue> SimHost::GetPowerSourceDescription(PowerSourcesSnapshot,
                                                                PowerSource battery) {
  if (battery != kActiveBattery) return std::nullopt;
  return config_.power.batteryDescription;
}

void SimHost::PowerSourcesRelease(PowerSourcesSnapshot) {}

// Authorization and privileged launch.

std::int32_t SimHost::AuthCreate(AuthorizationRef& auth) {
  const std::int32_t status = authorizations_.Create(auth, [this] { return NewHandle(); });
  transcript_.Auth(transcript::auth_call::kCreate, status);
  return status;
}

std::int32_t SimHost::AskForRight() {
  std::string name = "qvn-updater";
  if (const auto info = BundleInfo(BundleTable::kLocalized); info && info->name) name = *info->name;
  // The prompt says what the right is for: the updater runs these two tools with it.
  const std::string message = FormatText(
      LocalizedString(TextKey("%@ wants to set the machine's boot target (bootmark) and restart "
                              "it (shutdown).")),
      {name});
  const bool allowed =
      prompter_ != nullptr &&
      prompter_->PromptForRight(
          message, LocalizedString(TextKey("Allow it to act with administrator rights?")));
  const std::int32_t status = allowed ? kAuthSuccess : kAuthCanceled;
  transcript_.Auth(transcript::auth_call::kPrompt, status);
  return status;
}

std::int32_t SimHost::AuthObtainRight(AuthorizationRef auth, std::uint32_t) {
  const std::int32_t status =
      config_.auth.obtainAsks ? authorizations_.ObtainRight(auth, [this] { return AskForRight(); })
                              : authorizations_.ObtainRight(auth);
  transcript_.Auth(transcript::auth_call::kObtain, status);
  return status;
}

void SimHost::AuthFree(AuthorizationRef auth, bool) {
  transcript_.Auth(transcript::auth_call::kFree,
                   authorizations_.Free(auth) ? kAuthSuccess : kAuthInvalidRef);
}

std::int32_t SimHost::AuthExecuteWithPrivileges(AuthorizationRef auth, const std::string& toolPath,
                                                const ArgumentVector& args, HostPipe** pipe) {
  if (pipe != nullptr) *pipe = nullptr;  // the machine offers no pipe to its tools
  std::int32_t status = kAuthInvalidRef;
  if (authorizations_.HoldsRight(auth)) {
    HoldForChange();
    keepLock_ = true;
    status = authorizations_.ExecuteStatus(auth);
    // The tools are the machine's own, wherever the bundle lies.
    if (status == kAuthSuccess) status = LaunchTool(machine_.underRoot(toolPath), args, machine_);
    if (status == kAuthSuccess && machine::IsRestartByTool(toolPath, args))
      machine::HintHowToRestart(machine_.dir());
  }
  transcript_.Exec(toolPath, args, status);
  return status;
}

std::int32_t SimHost::WaitForAnyChild(std::int32_t& waitStatus) {
  const std::int32_t pid = WaitForChild(waitStatus);
  transcript_.Wait(pid, waitStatus);
  return pid;
}

// System events and scripts.

std::int16_t SimHost::SendSystemEvent(SystemEvent event) {
  const char* name = event == SystemEvent::kRestart ? "restart" : "shutdown";
  std::int16_t status = config_.systemEventStatus.At(eventCalls_++);
  if (status == 0) {
    HoldForChange();
    if (const auto written = machine::WritePowerRequest(machine_, {name, "event"}); !written) {
      std::cerr << ReportLine(kUpdaterProgram, written.error()) << std::endl;
      status = -1;  // the request was not delivered
    } else if (event == SystemEvent::kRestart) {
      machine::HintHowToRestart(machine_.dir());
    }
    ChangeDone();
  }
  transcript_.Event(name, status);
  return status;
}

ScriptResult SimHost::ScriptRunner(const std::string& script) {
  HoldForChange();
  const ScriptResult result = loginkeeper_.Run(script);
  ChangeDone();
  transcript_.Script(script, result);
  return result;
}

// The application bundle.

std::optional<BundleInfoTable> SimHost::BundleInfo(BundleTable table) {
  // The bundle does not change while it runs: its table is read once, absent or not.
  if (!bundleInfo_) bundleInfo_ = machine::ReadBundleInfo(machine_.held(), bundlePath_);
  auto info = *bundleInfo_;
  if (info && table == BundleTable::kLocalized) {
    if (info->name) info->name = LocalizedString(*info->name);
    if (info->displayName) info->displayName = LocalizedString(*info->displayName);
  }
  return info;
}

std::string SimHost::LocalizedString(const std::string& key) { return machine::LookUpString(key); }

std::optional<std::string> SimHost::ResourcePath(const std::string& baseName,
                                                 const std::string& type) {
  return machine::FindResource(bundlePath_, baseName, type);
}

// The host's call knows no record but one that is there: one that cannot be read is said once
// on standard error, so that it is not mistaken for a machine without one.
std::optional<std::map<std::string, std::string>> SimHost::SystemVersionRecord() {
  auto record = machine::ReadSystemVersionRecord(machine_);
  if (record) return std::move(*record);
  SayOnce(recordUnreadable_, record.error().message);
  return std::nullopt;
}

// Files.

FileKind SimHost::KindOfFile(const std::string& path) {
  const auto file = Resolve(path);
  const auto fd = posix::OpenPath(machine_.held(), file, O_PATH);
  if (!fd) return FileKind::kNone;
  struct stat info {};
  const bool runnable =
      ::fstat(fd->get(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0;
  return runnable ? FileKind::kExecutable : FileKind::kPresent;
}

void SimHost::RemoveFile(const std::string& path) {
  transcript_.Remove(path);
  // The host's file deletion has no result to give; what went wrong is said on standard error.
  HoldForChange();
  if (const auto removed = posix::RemoveFileDurably(machine_.held(), Resolve(path)); !removed)
    std::cerr << ReportLine(kUpdaterProgram, removed.error()) << std::endl;
  ChangeDone();
}

std::optional<std::vector<std::uint8_t>> SimHost::ReadFileStart(const std::string& path,
                                                                std::size_t maxLength) {
  // No file and a file that cannot be read are alike to the caller: nothing was read.
  const auto text = posix::ReadFileStart(machine_.held(), Resolve(path), maxLength);
  if (!text || !*text) return std::nullopt;
  return std::vector<std::uint8_t>((*text)->begin(), (*text)->end());
}

std::optional<std::string> SimHost::FirmwarePayloadProblem(const std::string& path) {
  if (!config_.firmwareKeys) return std::nullopt;
  return machine::FirmwareSignatureProblem(machine_.held(), Resolve(path), *config_.firmwareKeys);
}

// The boot clears the boot target, so a login item alone is the relaunch after the restart. A
// boot target that is a link or no regular file is not the staging bootmark writes.
bool SimHost::OwnUpdateStaged() {
  std::error_code error;
  const auto target = std::filesystem::symlink_status(machine_.bootTarget(), error);
  if (error || !std::filesystem::is_regular_file(target)) return false;
  const auto items = machine::ReadLoginItems(machine_.held(), machine_.loginItems());
  if (!items) return false;
  const std::string bundle = bundlePath_.string();
  return std::any_of(items->begin(), items->end(),
                     [&bundle](const machine::LoginItem& item) { return item.path == bundle; });
}

// Process, environment and standard streams.

std::optional<std::string> SimHost::GetEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void SimHost::UnsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

void SimHost::WriteStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The prompt is a question from its first character; once it is answered, the ending signals are
// held, so that what the answer starts (a withdrawal of the staging) is done before they end the
// updater.
InputWord SimHost::ReadStandardInputWord(const std::string& prompt, std::size_t maxLength) {
  if (!catcher_) catcher_.emplace();
  catcher_->Release();  // a signal held since an earlier answer interrupts this question
  std::optional<posix::PromptAnswer> answer;
  if (prompter_ != nullptr) answer = prompter_->AnswerTextPrompt(prompt, maxLength, *catcher_);
  if (!answer) {
    WriteStandardOutput(prompt);
    answer = posix::ReadPromptAnswer(STDIN_FILENO, maxLength, *catcher_);
  }
  catcher_->Hold();
  // A signal that came after the last character, before the hold, still refuses.
  if (answer->signal == 0 && catcher_->Caught() != 0) answer = {{}, catcher_->Caught()};
  interruptedBy_ = answer->signal;
  return {answer->word, answer->signal != 0};
}

void SimHost::ReleaseEndingSignals() {
  if (!catcher_) return;
  const int held = catcher_->Release();
  catcher_.reset();
  if (held != 0) posix::EndBySignal(held);
}

void SimHost::EndAsInterrupted() {
  posix::EndBySignal(interruptedBy_ != 0 ? interruptedBy_ : SIGTERM);
}

void SimHost::ConsoleLog(const std::string& text) {
  const auto appended =
      AppendLine(machine_.held(), machine_.consoleLog(),
                 posix::UtcNowText(posix::UtcPrecision::kMilliseconds) + " qvn-updater[" +
                     std::to_string(::getpid()) + "]: " + ConsoleLine(text) + "\n");
  if (!appended) SayOnce(consoleRefused_, appended.error().message);
  transcript_.Log(text);
}

}  // namespace qvn::sim
