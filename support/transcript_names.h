// SPDX-License-Identifier: MIT
// The transcript's words: the name of every event ("ev") and of every field, and the fixed texts
// some fields hold. The transcript is written with them and the journey report reads it back with
// them.
#pragma once

namespace qvn::transcript {

// The names of the events, the values of the "ev" field.
namespace ev {
inline constexpr const char* kLog = "log";
inline constexpr const char* kAlert = "alert";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kCenter = "center";
inline constexpr const char* kShow = "show";
inline constexpr const char* kLabel = "label";
inline constexpr const char* kVisible = "visible";
inline constexpr const char* kInstructions = "instructions";
inline constexpr const char* kPrint = "print";
inline constexpr const char* kAbout = "about";
inline constexpr const char* kOpenUrl = "open-url";
inline constexpr const char* kRemove = "remove";
inline constexpr const char* kScript = "script";
inline constexpr const char* kAuth = "auth";
inline constexpr const char* kExec = "exec";
inline constexpr const char* kWait = "wait";
inline constexpr const char* kEvent = "event";  // a system event (restart, shut-down) was sent
inline constexpr const char* kTerminate = "terminate";
inline constexpr const char* kWillTerminate = "will-terminate";
inline constexpr const char* kExit = "exit";
inline constexpr const char* kIdle = "idle";
// the window's status line about a staged update, with whether it offers the withdrawal
inline constexpr const char* kStagedStatus = "staged-status";
}  // namespace ev

namespace field {
inline constexpr const char* kEv = "ev";  // every event has it
inline constexpr const char* kText = "text";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kInformative = "informative";
inline constexpr const char* kDefault = "default";
inline constexpr const char* kAlternate = "alternate";
inline constexpr const char* kOther = "other";
inline constexpr const char* kResult = "result";
inline constexpr const char* kName = "name";
inline constexpr const char* kVisible = "visible";
inline constexpr const char* kHorizontalPagination = "horizontal_pagination";
inline constexpr const char* kUrl = "url";
inline constexpr const char* kValid = "valid";
inline constexpr const char* kPath = "path";
inline constexpr const char* kArgs = "args";
inline constexpr const char* kStatus = "status";
inline constexpr const char* kCall = "call";
inline constexpr const char* kPid = "pid";
inline constexpr const char* kAnswer = "answer";
inline constexpr const char* kWithdraw = "withdraw";
}  // namespace field

// The calls an auth event names.
namespace auth_call {
inline constexpr const char* kCreate = "create";
inline constexpr const char* kObtain = "obtain";
inline constexpr const char* kFree = "free";
inline constexpr const char* kPrompt = "prompt";  // the host asked the person for the right
}  // namespace auth_call

// A script event's result when the script answered an object reference.
inline constexpr const char* kScriptObjectResult = "object";

}  // namespace qvn::transcript
