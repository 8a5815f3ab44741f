// SPDX-License-Identifier: MIT
// The transcript of a run: one JSON object per line for each event, in the order the events happen,
// appended to the file named by QVN_TRANSCRIPT and written out at once, so that a process that ends
// abruptly still leaves every event it reached. Without the variable nothing is recorded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_services.h"
#include "support/result.h"

namespace qvn {

class Transcript {
 public:
  Transcript() = default;  // records nothing until opened
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  // Opens path for appending (created when absent), or says why it cannot.
  Status Open(const std::string& path);
  // Opens the file named by QVN_TRANSCRIPT; without the variable records nothing.
  Status OpenFromEnvironment();
  bool Recording() const { return fd_ >= 0; }

  // One method per event; field names as the transcript gives them.
  void Log(std::string_view text);
  void Alert(std::string_view message, std::string_view informative,
             const std::optional<std::string>& defaultButton,
             const std::optional<std::string>& alternateButton,
             const std::optional<std::string>& otherButton, std::int32_t result);
  void Activate();
  void Title(std::string_view text);
  void Center();
  void Show();
  void Label(std::string_view name, std::string_view text);
  void Visible(std::string_view name, bool visible);
  void Instructions(std::string_view text);
  void Print(int horizontalPagination);
  void About();
  void OpenUrl(std::string_view url, bool valid);
  void Remove(std::string_view path);
  void Script(std::string_view text, ScriptResult result);
  // call: "create", "obtain", "free" or "prompt".
  void Auth(std::string_view call, std::int32_t status);
  void Exec(std::string_view path, const std::vector<std::string>& args, std::int32_t status);
  void Wait(std::int32_t pid, std::int32_t status);
  // name: "restart" or "shutdown".
  void Event(std::string_view name, std::int32_t status);
  void Terminate(unsigned answer);
  void WillTerminate();
  void Exit(int status);
  void Idle();
  void StagedStatus(std::string_view text, bool withdraw);

 private:
  void WriteLine(const std::string& line);

  int fd_ = -1;
};

}  // namespace qvn
