// SPDX-License-Identifier: MIT
#include "tests/unit/platform/contract_machines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace qvn::testing {
namespace {

// An empty list leaves the key as it was, so the machine keeps its own default instead of getting
// an empty sequence.
template <typename Status>
void PutStatuses(nlohmann::json& place, const char* key, const std::vector<Status>& statuses) {
  if (!statuses.empty()) place[key] = statuses;
}

}  // namespace

// Sets all three sequences each time, the empty ones too, whereas SimMachine leaves the keys of
// empty lists alone.
void FakeMachine::SetAuthStatuses(const AuthStatuses& statuses) {
  host_.authCreateStatuses = LastRepeats<std::int32_t>(statuses.create);
  host_.authObtainStatuses = LastRepeats<std::int32_t>(statuses.obtain);
  host_.authExecuteStatuses = LastRepeats<std::int32_t>(statuses.execute);
}

void FakeMachine::SetSystemEventStatuses(const std::vector<std::int16_t>& statuses) {
  host_.systemEventStatuses = LastRepeats<std::int16_t>(statuses);
}

// The path, the service name and the version must match those in SimMachine::SetRegistry, since
// the same expectations run against both machines.
void FakeMachine::SetRegistry(const std::string& model, bool serviceMatchingFails) {
  host_.entries["DeviceTree:/"] = Dictionary({{"model", DataString(model)}});
  host_.services["VorlixQVN"] = Dictionary({{"qvn-version", Text("1.23f17")}});
  host_.serviceMatchingFails = serviceMatchingFails;
}

void FakeMachine::SetLoginItems(const std::vector<std::string>& names) { host_.loginItems = names; }

void FakeMachine::SetActiveBattery(bool present) { host_.activeBattery = present; }

void FakeMachine::AddResource(const std::string& fileName) {
  host_.files[host_.bundlePath + "/Contents/Resources/" + fileName] = {};
}

void FakeMachine::AddFile(const std::string& path, const std::string& contents, bool executable) {
  host_.files[path] = {{contents.begin(), contents.end()}, executable};
}

// Starts from the machine.json of the new temporary machine. This relies on machine_ being
// declared before config_, so that the directory exists when the file is read.
SimMachine::SimMachine()
    : config_(nlohmann::json::parse(ReadFile(machine_.dir / "machine.json"))) {}

// Only a machine that replaced standard input puts it back. Clearing stdin's state drops the
// end-of-file mark that reading the pipe to its end may have left.
SimMachine::~SimMachine() {
  if (savedStandardInput_ < 0) return;
  ::dup2(savedStandardInput_, STDIN_FILENO);
  ::close(savedStandardInput_);
  std::clearerr(stdin);
}

// Builds on the auth object already there, so that keys not set here survive.
void SimMachine::SetAuthStatuses(const AuthStatuses& statuses) {
  nlohmann::json auth = config_.value("auth", nlohmann::json::object());
  PutStatuses(auth, "create_status", statuses.create);
  PutStatuses(auth, "obtain_status", statuses.obtain);
  PutStatuses(auth, "execute_status", statuses.execute);
  config_["auth"] = auth;
}

void SimMachine::SetSystemEventStatuses(const std::vector<std::int16_t>& statuses) {
  PutStatuses(config_, "system_event_status", statuses);
}

void SimMachine::SetRegistry(const std::string& model, bool serviceMatchingFails) {
  config_["registry"] = {{"entries", {{"DeviceTree:/", {{"model", {{"data-string", model}}}}}}},
                         {"services", {{"VorlixQVN", {{"qvn-version", "1.23f17"}}}}},
                         {"service_matching", serviceMatchingFails ? "fails" : "ok"}};
}

void SimMachine::SetLoginItems(const std::vector<std::string>& names) {
  // An explicit array makes an empty list of names come out as [] and not as null.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& name : names)
    list.push_back({{"name", name}, {"path", "/Applications/" + name}});
  WriteFile(machine_.dir / "login-items.json", list.dump());
}

void SimMachine::AddResource(const std::string& fileName) {
  WriteFile(machine_.bundle / "Contents/Resources" / fileName, "");
}

void SimMachine::AddFile(const std::string& path, const std::string& contents, bool executable) {
  // The leading slash has to go: joining an absolute path would discard the machine's directory
  // and write to the real path. "/etc/note" lands in root/etc/note.
  WriteFile(machine_.dir / "root" / std::filesystem::path(path).relative_path(), contents,
            executable);
}

void SimMachine::SetStandardInput(const std::string& text) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Nothing reads the pipe yet, so the text must fit in its buffer or this write would block.
  // Closing the write end afterwards gives the reader an end of input after the text.
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  // Only the first call saves the descriptor; a second one would otherwise save the earlier pipe
  // as the original.
  if (savedStandardInput_ < 0) savedStandardInput_ = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  std::clearerr(stdin);
}

// The first call writes the settings out. Changes to config_ after it no longer reach
// machine.json.
HostServices& SimMachine::Host() {
  if (!written_) WriteFile(machine_.dir / "machine.json", config_.dump());
  written_ = true;
  return machine_.Host();
}

}  // namespace qvn::testing
