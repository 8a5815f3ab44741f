// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_host.h"

#include <algorithm>
#include <cstddef>

#include "platform/sim/loginkeeper.h"
#include "support/blank_text.h"
#include "tests/fakes/fake_toolkit.h"

namespace qvn::testing {

// Answers the host's calls from plain containers that a test fills, and builds the registry values
// that go into them. Handles come from one counter through Open, which puts them in openHandles;
// the release calls take them out, so whatever remains there was not released. A registry handle
// also leads through objects_ to the value the test set up. Queued answers, such as child exits,
// are used in call order, and the end of the process is a ProcessEnded exception.
RegistryValue Data(std::vector<std::uint8_t> bytes) {
  RegistryValue value;
  value.kind = kRegistryKindData;
  value.data = std::move(bytes);
  return value;
}

// "AB" becomes the bytes 41 42 00 in hexadecimal, and an empty text a single zero byte.
RegistryValue DataString(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return Data(std::move(bytes));
}

// As in the other builders, the kind is set together with the one member that goes with it; the
// rest keep their defaults.
RegistryValue Text(std::string text) {
  RegistryValue value;
  value.kind = kRegistryKindString;
  value.text = std::move(text);
  return value;
}

RegistryValue Number(std::int64_t number) {
  RegistryValue value;
  value.kind = kRegistryKindNumber;
  value.number = number;
  return value;
}

RegistryValue Boolean(bool flag) {
  RegistryValue value;
  value.kind = kRegistryKindBoolean;
  value.boolean = flag;
  return value;
}

RegistryValue Array(std::vector<RegistryValue> values) {
  RegistryValue value;
  value.kind = kRegistryKindArray;
  value.array = std::move(values);
  return value;
}

// The entries keep the given order, in which RegistryPropertyNames later lists their keys.
RegistryValue Dictionary(std::vector<RegistryDictionaryEntry> entries) {
  RegistryValue value;
  value.kind = kRegistryKindDictionary;
  value.dictionary = std::move(entries);
  return value;
}

namespace {

// A battery handle that never collides with a counted handle.
constexpr PowerSource kActiveBattery = 0x80000001u;

}  // namespace

FakeHost::FakeHost(Journal& journal) : journal_(journal) {}

// Numbers go up from 1 and are not given back on release, so a number in the journal points to one
// opening. Registry objects, power snapshots and authorizations share the count.
HostHandle FakeHost::Open(const std::string& what) {
  const HostHandle handle = nextHandle_++;
  openHandles.insert(handle);
  journal_.Add("open: " + what + " " + std::to_string(handle));
  return handle;
}

// Answers null for a handle that was not opened here or is already released; the property calls
// then answer as for an object without properties.
const RegistryValue* FakeHost::Object(RegistryEntry entry) const {
  const auto found = objects_.find(entry);
  return found == objects_.end() ? nullptr : found->second;
}

std::int32_t FakeHost::RegistryOpen(RegistryPort& port) {
  journal_.Add("RegistryOpen");
  // The port is a fixed 1 that does not come from Open, so it does not show up in openHandles.
  port = registryOpenStatus == 0 ? 1 : kNoHandle;
  return registryOpenStatus;
}

RegistryEntry FakeHost::RegistryEntryAtPath(RegistryPort, const std::string& path) {
  const auto found = entries.find(path);
  if (found == entries.end()) {
    journal_.Add("RegistryEntryAtPath: " + path + " none");
    return kNoHandle;
  }
  const HostHandle handle = Open("entry " + path);
  // Points into the test's map instead of copying. Adding other entries keeps the pointer valid,
  // but this entry must not be erased while its handle is in use.
  objects_[handle] = &found->second;
  return handle;
}

ServiceLookup FakeHost::RegistryServiceByName(const std::string& name, RegistryEntry& service) {
  // Set first, so that both failing answers leave the caller without a handle.
  service = kNoHandle;
  if (serviceMatchingFails) return ServiceLookup::kNoDictionary;
  const auto found = services.find(name);
  if (found == services.end()) return ServiceLookup::kNoEntry;
  service = Open("service " + name);
  objects_[service] = &found->second;
  return ServiceLookup::kFound;
}

std::optional<RegistryValue> FakeHost::RegistryCopyProperty(RegistryEntry entry,
                                                            const std::string& property) {
  // Recorded before the lookup, so a request for a property that is absent shows in the journal
  // too. The answer is a copy and outlives the release of the entry.
  journal_.Add("RegistryCopyProperty: " + property);
  const RegistryValue* object = Object(entry);
  if (object == nullptr) return std::nullopt;
  const RegistryValue* value = object->Find(property);
  if (value == nullptr) return std::nullopt;
  return *value;
}

std::vector<std::string> FakeHost::RegistryPropertyNames(RegistryEntry entry) {
  journal_.Add("RegistryPropertyNames");
  std::vector<std::string> names;
  const RegistryValue* object = Object(entry);
  if (object == nullptr) return names;
  for (const auto& property : object->dictionary) names.push_back(property.key);
  return names;
}

void FakeHost::RegistryRelease(RegistryEntry entry) {
  // Releasing a handle twice changes nothing in the sets, but leaves a second line in the journal.
  journal_.Add("release: " + std::to_string(entry));
  openHandles.erase(entry);
  objects_.erase(entry);
}

BatteryInfo FakeHost::CopyBatteryInfo(RegistryPort) {
  journal_.Add("CopyBatteryInfo");
  return batteryInfo;
}

PowerSourcesSnapshot FakeHost::CopyPowerSourcesInfo() { return Open("power sources"); }

PowerSource FakeHost::GetActiveBattery(PowerSourcesSnapshot) {
  // The battery is not opened through Open, so it does not count as unreleased.
  return activeBattery ? kActiveBattery : kNoHandle;
}

std::optional<RegistryValue> FakeHost::GetPowerSourceDescription(PowerSourcesSnapshot,
                                                                 PowerSource battery) {
  if (battery != kActiveBattery) return std::nullopt;
  return batteryDescription;
}

void FakeHost::PowerSourcesRelease(PowerSourcesSnapshot snapshot) {
  journal_.Add("release: " + std::to_string(snapshot));
  openHandles.erase(snapshot);
}

std::int32_t FakeHost::AuthCreate(AuthorizationRef& auth) {
  // The book gets a way to open a handle, not a handle, so one is counted only if the book asks
  // for it.
  const std::int32_t status =
      authorizations_.Create(auth, [this] { return Open("authorization"); });
  journal_.Add("auth: create " + std::to_string(status));
  return status;
}

std::int32_t FakeHost::AuthObtainRight(AuthorizationRef auth, std::uint32_t flags) {
  const std::int32_t status = authorizations_.ObtainRight(auth);
  journal_.Add("auth: obtain " + std::to_string(status) + " flags " + std::to_string(flags));
  return status;
}

void FakeHost::AuthFree(AuthorizationRef auth, bool destroyRights) {
  journal_.Add(std::string("auth: free") + (destroyRights ? " destroy" : ""));
  authorizations_.Free(auth);
  // The handle counts as released whether or not the rights are destroyed; that choice shows only
  // in the journal.
  openHandles.erase(auth);
}

std::int32_t FakeHost::AuthExecuteWithPrivileges(AuthorizationRef auth, const std::string& toolPath,
                                                 const ArgumentVector& args, HostPipe** pipe) {
  // A caller that asks for a pipe gets null, even when the launch succeeds.
  if (pipe != nullptr) *pipe = nullptr;
  const std::int32_t status = authorizations_.ExecuteStatus(auth);
  std::string line = "exec: " + toolPath;
  // The brackets show where each argument ends: "a b" and "c" give [a b] [c].
  for (const auto& arg : args) line += " [" + arg + "]";
  journal_.Add(line + " " + std::to_string(status));
  // The journal holds refused launches as well; launches holds only those with status 0.
  if (status == 0) launches.emplace_back(toolPath, args);
  return status;
}

std::int32_t FakeHost::WaitForAnyChild(std::int32_t& waitStatus) {
  // With no exits left the answer is -1, and waitStatus stays as the caller set it.
  if (childExits.empty()) {
    journal_.Add("wait: failed");
    return -1;
  }
  // Exits come in the order the test queued them and are not tied to launches. The status is
  // passed on as the raw word, in which 256 means exit code 1.
  const FakeChildExit child = childExits.front();
  childExits.pop_front();
  waitStatus = child.waitStatus;
  journal_.Add("wait: " + std::to_string(child.pid) + " " + std::to_string(child.waitStatus));
  return child.pid;
}

std::int16_t FakeHost::SendSystemEvent(SystemEvent event) {
  // Restarts and shutdowns share one count: with the statuses -1 and 0, the first event gets -1
  // and all later ones 0, whichever kind they are.
  const std::int16_t status = systemEventStatuses.At(eventCalls_++);
  journal_.Add(std::string("event: ") +
               (event == SystemEvent::kRestart ? "restart " : "shutdown ") +
               std::to_string(status));
  return status;
}

ScriptResult FakeHost::ScriptRunner(const std::string& script) {
  scripts.push_back(script);
  journal_.Add("script: " + script);
  // A fixed answer comes before the login-item manager, so a delete script answered this way
  // leaves loginItems as it is.
  if (const auto fixed = scriptResults.find(script); fixed != scriptResults.end())
    return fixed->second;
  return RunLoginkeeper(script);
}

ScriptResult FakeHost::RunLoginkeeper(const std::string& text) {
  const auto script = sim::ParseLoginkeeperScript(text);
  // A manager that is not running and a script that does not parse give the same answer.
  if (!loginkeeperRunning || !script) return ScriptResult::kNone;
  // Compares the argument as it stands, so exists and delete must give the item's name; register
  // gives something that LoginItemName turns into the name.
  const auto found = std::find(loginItems.begin(), loginItems.end(), script->argument);
  switch (script->command) {
    case sim::LoginkeeperCommand::kExists:
      return found != loginItems.end() ? ScriptResult::kTrue : ScriptResult::kFalse;
    case sim::LoginkeeperCommand::kDelete:
      // Deleting an absent item gives kNone, whereas asking whether it exists gives kFalse.
      if (found == loginItems.end()) return ScriptResult::kNone;
      loginItems.erase(found);
      return ScriptResult::kTrue;
    case sim::LoginkeeperCommand::kRegister:
      // Duplicates are kept: an item registered twice is listed twice, and one delete removes only
      // the first.
      loginItems.push_back(sim::LoginItemName(script->argument));
      return ScriptResult::kObject;
  }
  return ScriptResult::kNone;
}

std::optional<BundleInfoTable> FakeHost::BundleInfo(BundleTable table) {
  return table == BundleTable::kPlain ? plainInfo : localizedInfo;
}

std::string FakeHost::LocalizedString(const std::string& key) {
  // As with gettext, a key without a translation is its own answer.
  const auto found = translations.find(key);
  return found == translations.end() ? key : found->second;
}

std::optional<std::string> FakeHost::ResourcePath(const std::string& baseName,
                                                  const std::string& type) {
  const std::string path = bundlePath + "/Contents/Resources/" + baseName + "." + type;
  if (files.count(path) == 0) return std::nullopt;
  return path;
}

std::optional<std::map<std::string, std::string>> FakeHost::SystemVersionRecord() {
  journal_.Add("SystemVersionRecord");
  return versionRecord;
}

FileKind FakeHost::KindOfFile(const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) return FileKind::kNone;
  // The readable flag plays no part here: a file that ReadFileStart refuses is still reported as
  // there.
  return found->second.executable ? FileKind::kExecutable : FileKind::kPresent;
}

void FakeHost::RemoveFile(const std::string& path) {
  journal_.Add("remove: " + path);
  files.erase(path);
}

std::optional<std::vector<std::uint8_t>> FakeHost::ReadFileStart(const std::string& path,
                                                                 std::size_t maxLength) {
  const auto found = files.find(path);
  // A missing file and an unreadable one look alike to the caller, while an empty file gives an
  // empty vector.
  if (found == files.end() || !found->second.readable) return std::nullopt;
  const std::vector<std::uint8_t>& contents = found->second.contents;
  // Ten bytes with a maxLength of 4 give the first four; a shorter file is given whole.
  const std::size_t length = std::min(contents.size(), maxLength);
  return std::vector<std::uint8_t>(contents.begin(),
                                   contents.begin() + static_cast<std::ptrdiff_t>(length));
}

bool FakeHost::OwnUpdateStaged() {
  // Needs both conditions. Running a register script with bundlePath as its argument meets the
  // second, since both sides go through LoginItemName.
  return bootTargetSet && std::find(loginItems.begin(), loginItems.end(),
                                    sim::LoginItemName(bundlePath)) != loginItems.end();
}

std::optional<std::string> FakeHost::FirmwarePayloadProblem(const std::string& path) {
  const auto found = payloadProblems.find(path);
  if (found == payloadProblems.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> FakeHost::GetEnvironment(const std::string& name) {
  const auto found = environment.find(name);
  // A variable set to an empty text is still found, unlike one that is not set.
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

void FakeHost::UnsetEnvironment(const std::string& name) {
  journal_.Add("unsetenv: " + name);
  environment.erase(name);
}

void FakeHost::WriteStandardOutput(const std::string& text) {
  journal_.Add("stdout: " + text);
  standardOutput += text;
}

InputWord FakeHost::ReadStandardInputWord(const std::string& prompt, std::size_t maxLength) {
  WriteStandardOutput(prompt);
  // Checked after the prompt is written but before any input is used, so the input position does
  // not move. The signal stays set, and a further read is interrupted too.
  if (interruptingSignal != 0) {
    journal_.Add("stdin: interrupted by " + std::to_string(interruptingSignal));
    return {{}, true};
  }
  // Spaces before the word do not count towards maxLength. The position is kept between calls, so
  // each read goes on where the last one stopped.
  while (standardInputPos_ < standardInput.size() && IsSpace(standardInput[standardInputPos_]))
    ++standardInputPos_;
  // The rest of a longer word stays for the next reader.
  std::string word;
  // With a maxLength of 3, "abcdef" gives "abc" and then "def" on the next call. Input that is
  // used up gives an empty word.
  while (word.size() < maxLength && standardInputPos_ < standardInput.size() &&
         !IsSpace(standardInput[standardInputPos_]))
    word.push_back(standardInput[standardInputPos_++]);
  journal_.Add("stdin: " + word);
  return {word};
}

void FakeHost::ReleaseEndingSignals() {
  journal_.Add("signals: released");
  // Returns normally when no signal is held; a held signal 15 ends the process with 143.
  if (heldSignal != 0) throw ProcessEnded{128 + heldSignal};
}

void FakeHost::EndAsInterrupted() {
  journal_.Add("end: interrupted");
  // Meant to follow an interrupted read, whose signal it reports: 2 gives 130.
  throw ProcessEnded{128 + interruptingSignal};
}

void FakeHost::ConsoleLog(const std::string& text) {
  // Kept twice: consoleLog has the bare texts, the journal their place among the other calls.
  consoleLog.push_back(text);
  journal_.Add("log: " + text);
}

}  // namespace qvn::testing
