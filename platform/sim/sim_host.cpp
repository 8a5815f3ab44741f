#include "platform/sim/sim_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "platform/automation/message_line.h"
#include "platform/posix/write_all.h"
#include "platform/sim/atomic_file.h"
#include "platform/sim/bundle_resources.h"
#include "platform/sim/console_line.h"
#include "platform/sim/file_text.h"
#include "platform/sim/machine_location.h"
#include "platform/sim/power_request.h"
#include "platform/sim/privileged_launch.h"
#include "platform/sim/restart_hint.h"
#include "platform/sim/system_version_record.h"
#include "platform/toolkit_factory.h"
#include "support/blank_text.h"

namespace qvn::sim {
namespace {

// A battery handle that never collides with a counted handle.
constexpr PowerSource kActiveBattery = 0x80000001u;

// "2024-05-01T10:00:00.123Z"
std::string Iso8601Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char full[48];
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

void AppendLine(const std::filesystem::path& file, const std::string& line) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write call for the whole line (O_APPEND), so that lines of processes writing at once
  // never interleave.
  posix::WriteAll(fd, line);
  ::close(fd);
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto inner = path.begin();
  for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
    if (outer->empty()) continue;  // a trailing separator
    if (inner == path.end() || *inner != *outer) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SimHost> SimHost::Create(std::vector<std::string> arguments, Transcript& transcript,
                                         std::string& error) {
  const auto bundle = BundleOfRunningExecutable(error);
  if (!bundle) return nullptr;
  const auto machine = LocateMachine(*bundle / "Contents" / "Halcyra" / "qvn-machine", error);
  if (!machine) return nullptr;
  auto config = LoadMachineConfig(*machine, error);
  if (!config) return nullptr;
  return std::make_unique<SimHost>(*machine, *bundle, std::move(*config), std::move(arguments),
                                   transcript);
}

SimHost::SimHost(std::filesystem::path machineDir, std::filesystem::path bundlePath,
                 MachineConfig config, std::vector<std::string> arguments, Transcript& transcript)
    : machineDir_(std::move(machineDir)),
      bundlePath_(std::move(bundlePath)),
      config_(std::move(config)),
      arguments_(std::move(arguments)),
      transcript_(transcript),
      loginkeeper_(machineDir_ / kLoginItemsFileName, config_.loginkeeperRunning) {
  BindStringTables(bundlePath_);
  // Standard input is read a character at a time, so that nothing beyond what the updater takes
  // is consumed from a stream that the next program on it will read.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
}

std::filesystem::path SimHost::Resolve(const std::string& path) const {
  const std::filesystem::path named = std::filesystem::path(path).lexically_normal();
  if (named.is_absolute() && IsInside(named, bundlePath_)) return named;
  return machineDir_ / kRootDirName / named.relative_path();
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
  const std::int32_t status = config_.auth.create.At(createCalls_++);
  auth = kNoHandle;
  if (status == kAuthSuccess) {
    auth = NewHandle();
    authorizations_[auth] = false;
  }
  transcript_.Auth("create", status);
  return status;
}

std::int32_t SimHost::ObtainStatus() {
  if (!config_.auth.obtainAsks) return config_.auth.obtain.At(obtainCalls_++);
  std::string name = "qvn-updater";
  if (const auto info = BundleInfo(BundleTable::kLocalized); info && info->name) name = *info->name;
  const bool allowed = prompter_ != nullptr &&
                       prompter_->PromptForRight(name + " wants to make changes.",
                                                 "Allow it to act with administrator rights?");
  const std::int32_t status = allowed ? kAuthSuccess : kAuthCanceled;
  transcript_.Auth("prompt", status);
  return status;
}

std::int32_t SimHost::AuthObtainRight(AuthorizationRef auth, std::uint32_t) {
  const auto found = authorizations_.find(auth);
  const std::int32_t status = found == authorizations_.end() ? kAuthInvalidRef : ObtainStatus();
  if (status == kAuthSuccess) found->second = true;
  transcript_.Auth("obtain", status);
  return status;
}

void SimHost::AuthFree(AuthorizationRef auth, bool) {
  const bool known = authorizations_.erase(auth) != 0;
  transcript_.Auth("free", known ? kAuthSuccess : kAuthInvalidRef);
}

std::int32_t SimHost::AuthExecuteWithPrivileges(AuthorizationRef auth, const std::string& toolPath,
                                                const ArgumentVector& args, HostPipe** pipe) {
  if (pipe != nullptr) *pipe = nullptr;  // the machine offers no pipe to its tools
  const auto found = authorizations_.find(auth);
  std::int32_t status = kAuthInvalidRef;
  if (found != authorizations_.end() && found->second) {
    status = config_.auth.execute.At(executeCalls_++);
    if (status == kAuthSuccess) status = LaunchTool(Resolve(toolPath), args, machineDir_);
    if (status == kAuthSuccess && IsRestartByTool(toolPath, args)) HintHowToRestart(machineDir_);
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
    std::string error;
    if (!WritePowerRequest(machineDir_, {name, "event"}, error)) {
      std::cerr << "qvn-updater: " << MessageLine(error) << std::endl;
      status = -1;  // the request was not delivered
    } else if (event == SystemEvent::kRestart) {
      HintHowToRestart(machineDir_);
    }
  }
  transcript_.Event(name, status);
  return status;
}

ScriptResult SimHost::ScriptRunner(const std::string& script) {
  const ScriptResult result = loginkeeper_.Run(script);
  transcript_.Script(script, result);
  return result;
}

// The application bundle.

std::optional<BundleInfoTable> SimHost::BundleInfo(BundleTable table) {
  // The bundle does not change while it runs: its table is read once, absent or not.
  if (!bundleInfo_) bundleInfo_ = ReadBundleInfo(bundlePath_);
  auto info = *bundleInfo_;
  if (info && table == BundleTable::kLocalized) {
    if (info->name) info->name = LocalizedString(*info->name);
    if (info->displayName) info->displayName = LocalizedString(*info->displayName);
  }
  return info;
}

std::string SimHost::LocalizedString(const std::string& key) { return LookUpString(key); }

std::optional<std::string> SimHost::ResourcePath(const std::string& baseName,
                                                 const std::string& type) {
  return FindResource(bundlePath_, baseName, type);
}

std::optional<std::map<std::string, std::string>> SimHost::SystemVersionRecord() {
  return ReadSystemVersionRecord(machineDir_);
}

// Files.

bool SimHost::FileExists(const std::string& path) {
  std::error_code failure;
  return std::filesystem::exists(Resolve(path), failure);
}

bool SimHost::FileIsExecutable(const std::string& path) {
  const auto file = Resolve(path);
  std::error_code failure;
  return std::filesystem::is_regular_file(file, failure) && ::access(file.c_str(), X_OK) == 0;
}

void SimHost::RemoveFile(const std::string& path) {
  transcript_.Remove(path);
  std::string ignored;  // the host's file deletion has no result to give
  RemoveFileDurably(Resolve(path), ignored);
}

std::optional<std::vector<std::uint8_t>> SimHost::ReadFileStart(const std::string& path,
                                                                std::size_t maxLength) {
  const auto text = sim::ReadFileStart(Resolve(path), maxLength);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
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

std::string SimHost::ReadStandardInputWord(std::size_t maxLength) {
  int c;
  do c = std::getc(stdin);
  while (c != EOF && IsSpace(static_cast<char>(c)));
  std::string word;
  while (c != EOF && !IsSpace(static_cast<char>(c))) {
    if (word.size() == maxLength) {  // the rest of the word stays in the stream
      std::ungetc(c, stdin);
      break;
    }
    word.push_back(static_cast<char>(c));
    if (word.size() == maxLength) break;
    c = std::getc(stdin);
  }
  return word;
}

void SimHost::ConsoleLog(const std::string& text) {
  AppendLine(machineDir_ / kConsoleLogFileName, Iso8601Now() + " qvn-updater[" +
                                                    std::to_string(::getpid()) +
                                                    "]: " + ConsoleLine(text) + "\n");
  transcript_.Log(text);
}

}  // namespace qvn::sim
