// SPDX-License-Identifier: MIT
// Administrator rights for the run, the privileged tool runner, and the decoding of how a waited
// tool ended.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

// The traditional wait-status word: bits 0-6 say how the child ended, bit 7 marks a core image,
// bits 8-15 hold the exit code or the stop signal.
constexpr std::int32_t kEndMask = 0x7f;
constexpr std::int32_t kExited = 0;
constexpr std::int32_t kStoppedOrContinued = 0x7f;
constexpr std::int32_t kCoreImageBit = 0x80;
constexpr std::int32_t kContinueSignal = 0x13;

constexpr std::int32_t ExitCode(std::int32_t word) { return (word >> 8) & 0xff; }

}  // namespace

bool CommonUpdaterController::GetRootAccess() {
  if (fAuthRef != kNoHandle) {
    Log("GetRootAccess success");
    return true;
  }
  const std::int32_t created = host_.AuthCreate(fAuthRef);
  if (created != kAuthSuccess) {
    Log("Error returned calling %s 0x%x", {host_.Names().authCreate, created});
  } else {
    const std::int32_t obtained =
        host_.AuthObtainRight(fAuthRef, kAuthFlagInteractionAllowed | kAuthFlagExtendRights);
    if (obtained == kAuthSuccess) {
      Log("GetRootAccess success");
      return true;
    }
    // Cancelling the prompt and being refused are the user's answers, not errors.
    if (obtained != kAuthCanceled && obtained != kAuthDenied)
      Log("Error returned calling %s 0x%x", {host_.Names().authObtainRight, obtained});
  }
  // A failed attempt keeps no handle, so the next one starts afresh and may prompt again.
  if (fAuthRef != kNoHandle) {
    host_.AuthFree(fAuthRef, true);
    fAuthRef = kNoHandle;
  }
  Log("GetRootAccess Failed");
  return false;
}

bool CommonUpdaterController::CallAEWP(const std::string& toolPath, const ArgumentVector& Args,
                                       HostPipe** Pipe, bool Wait, std::int32_t* Status) {
  std::int32_t launchStatus = 0;
  std::int32_t waitedStatus = 0;
  bool answer = false;
  const FileKind tool = host_.KindOfFile(toolPath);
  if (tool == FileKind::kNone) {
    Log("An error occurred, the tool %s can not be found.", {toolPath});
  } else if (tool != FileKind::kExecutable) {
    Log("An error occurred, the tool %s does not have execute privileges.", {toolPath});
  } else {
    launchStatus = host_.AuthExecuteWithPrivileges(fAuthRef, toolPath, Args, Pipe);
    if (launchStatus != 0) {
      if (Args.empty()) Log("No args!");
      for (std::size_t i = 0; i < Args.size(); ++i) Log("args[%d] = '%s'", {i, Args[i]});
      Log("Error %d returned from %s while calling %s.",
          {launchStatus, host_.Names().authExecuteWithPrivileges, toolPath});
    } else if (!Wait) {
      answer = true;  // the tool runs on by itself
    } else {
      answer = WaitForCompletion(waitedStatus);
      if (!answer) Log("An error 0x%x was returned from %s.", {waitedStatus, toolPath});
    }
  }
  if (Status != nullptr) *Status = launchStatus != 0 ? launchStatus : waitedStatus;
  return answer;
}

bool CommonUpdaterController::WaitForCompletion(std::int32_t& Status) {
  std::int32_t word = 0;
  const std::int32_t pid = host_.WaitForAnyChild(word);
  if (pid == -1) {
    // A failed wait reports no child, so there is nothing to decode.
    Log("pid 0x%x, status 0x%x", {pid, 0});
    Status = 0;
    return false;
  }
  Log("pid 0x%x, status 0x%x", {pid, word});
  const std::int32_t end = word & kEndMask;
  if (end == kExited) {
    Log("NORMAL EXIT 0x%x", {ExitCode(word)});
  } else if (end == kStoppedOrContinued) {
    const std::int32_t stopSignal = word >> 8;
    if (stopSignal != kContinueSignal) Log("STOPPED 0x%x", {stopSignal});
  } else {
    Log("Exited due to signal 0x%x, COREDUMP?=0x%x", {end, word & kCoreImageBit});
  }
  Status = ExitCode(word);
  return end == kExited && Status == 0;
}

}  // namespace qvn
