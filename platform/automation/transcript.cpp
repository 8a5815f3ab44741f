// SPDX-License-Identifier: MIT
#include "platform/automation/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "posix/write_all.h"
#include "support/automation_variables.h"
#include "support/transcript_names.h"

namespace qvn {
namespace {

namespace ev = transcript::ev;
namespace field = transcript::field;

using Json = nlohmann::ordered_json;

// A text that is not valid UTF-8 is kept readable rather than dropping the event.
std::string Line(const Json& event) {
  // The indent of -1 keeps the object on one line, and line breaks inside texts are escaped, so
  // the newline added here is the only one. Invalid bytes become the replacement character; the
  // library's default handler would throw instead.
  return event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json Str(std::string_view text) { return Json(std::string(text)); }

// Null marks an absent title, which stays distinct from a title that is present but empty.
Json TextOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

// kNone becomes null, so a run that failed can be told from one that answered false. The switch
// has no default, which lets compilers warn when a new result is not handled.
Json ScriptAnswer(ScriptResult result) {
  switch (result) {
    case ScriptResult::kTrue:
      return true;
    case ScriptResult::kFalse:
      return false;
    case ScriptResult::kObject:
      return transcript::kScriptObjectResult;
    case ScriptResult::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

// A transcript that was never opened still has -1 here and has nothing to close.
Transcript::~Transcript() {
  if (fd_ >= 0) ::close(fd_);
}

// F_SETFL replaces the status flags as a whole, so O_APPEND is given again when O_NONBLOCK is
// dropped; without it, writes would no longer go to the end of the file.
Status Transcript::Open(const std::string& path) {
  // Close-on-exec: the tools the host starts must not write into the transcript. Opened without
  // blocking, so that a FIFO nobody reads is refused at once rather than holding the program;
  // once open (a file, or a FIFO that a program reads), each event is written whole.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  // Returning here leaves fd_ untouched, so a transcript opened earlier stays in use. A FIFO
  // without a reader ends up here with ENXIO.
  if (fd < 0) return FromErrno(std::string(kTranscriptVariable) + ": " + path);
  ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  // The previous file is closed only once the new one is open, so a repeated Open switches files
  // without leaking a descriptor.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return {};
}

Status Transcript::OpenFromEnvironment() {
  const char* path = std::getenv(kTranscriptVariable);
  // An unset variable counts as success: fd_ stays as it is, and a transcript not yet opened drops
  // its events. A variable that is set but cannot be opened gives an error.
  if (path == nullptr) return {};
  return Open(path);
}

// One write per event, so that each line arrives whole and nothing waits in a buffer.
void Transcript::WriteLine(const std::string& line) {
  // Checked here for all events, so the event methods need not ask Recording() first. The line has
  // already been built by then, even if it is dropped.
  if (fd_ < 0) return;
  // The run does not depend on its record: a transcript that takes no more loses the event.
  static_cast<void>(posix::WriteAll(fd_, line));
}

void Transcript::Log(std::string_view text) {
  // A braced list of pairs that each start with a string becomes a JSON object. The ordered type
  // keeps the pairs as written, so the event's name comes first on the line.
  WriteLine(Line({{field::kEv, ev::kLog}, {field::kText, Str(text)}}));
}

void Transcript::Alert(std::string_view message, std::string_view informative,
                       const std::optional<std::string>& defaultButton,
                       const std::optional<std::string>& alternateButton,
                       const std::optional<std::string>& otherButton, std::int32_t result) {
  // result uses the alert constants: 1 for the default button, 0 for the alternate, -1 for the
  // other. A null default title still means a button was shown, with the toolkit's own title.
  WriteLine(Line({{field::kEv, ev::kAlert},
                  {field::kMessage, Str(message)},
                  {field::kInformative, Str(informative)},
                  {field::kDefault, TextOrNull(defaultButton)},
                  {field::kAlternate, TextOrNull(alternateButton)},
                  {field::kOther, TextOrNull(otherButton)},
                  {field::kResult, result}}));
}

// Both inner and outer braces are needed even for a single pair: with one level, the name and its
// value would become a two-element array instead of an object.
void Transcript::Activate() { WriteLine(Line({{field::kEv, ev::kActivate}})); }

void Transcript::Title(std::string_view text) {
  WriteLine(Line({{field::kEv, ev::kTitle}, {field::kText, Str(text)}}));
}

void Transcript::Center() { WriteLine(Line({{field::kEv, ev::kCenter}})); }

void Transcript::Show() { WriteLine(Line({{field::kEv, ev::kShow}})); }

void Transcript::Label(std::string_view name, std::string_view text) {
  WriteLine(Line({{field::kEv, ev::kLabel}, {field::kName, Str(name)}, {field::kText, Str(text)}}));
}

void Transcript::Visible(std::string_view name, bool visible) {
  WriteLine(
      Line({{field::kEv, ev::kVisible}, {field::kName, Str(name)}, {field::kVisible, visible}}));
}

void Transcript::Instructions(std::string_view text) {
  WriteLine(Line({{field::kEv, ev::kInstructions}, {field::kText, Str(text)}}));
}

void Transcript::Print(int horizontalPagination) {
  WriteLine(Line({{field::kEv, ev::kPrint}, {field::kHorizontalPagination, horizontalPagination}}));
}

void Transcript::About() { WriteLine(Line({{field::kEv, ev::kAbout}})); }

void Transcript::OpenUrl(std::string_view url, bool valid) {
  WriteLine(Line({{field::kEv, ev::kOpenUrl}, {field::kUrl, Str(url)}, {field::kValid, valid}}));
}

// withdraw records whether the window offers to withdraw the staged update, not that anyone asked
// for it.
void Transcript::StagedStatus(std::string_view text, bool withdraw) {
  WriteLine(Line(
      {{field::kEv, ev::kStagedStatus}, {field::kText, Str(text)}, {field::kWithdraw, withdraw}}));
}

// Holds the path alone, since the host's RemoveFile reports no outcome.
void Transcript::Remove(std::string_view path) {
  WriteLine(Line({{field::kEv, ev::kRemove}, {field::kPath, Str(path)}}));
}

void Transcript::Script(std::string_view text, ScriptResult result) {
  WriteLine(Line({{field::kEv, ev::kScript},
                  {field::kText, Str(text)},
                  {field::kResult, ScriptAnswer(result)}}));
}

void Transcript::Auth(std::string_view call, std::int32_t status) {
  WriteLine(Line({{field::kEv, ev::kAuth}, {field::kCall, Str(call)}, {field::kStatus, status}}));
}

void Transcript::Exec(std::string_view path, const std::vector<std::string>& args,
                      std::int32_t status) {
  // args becomes a JSON array with one element per argument, so an argument containing spaces
  // stays whole; no arguments give an empty array.
  WriteLine(Line({{field::kEv, ev::kExec},
                  {field::kPath, Str(path)},
                  {field::kArgs, args},
                  {field::kStatus, status}}));
}

void Transcript::Wait(std::int32_t pid, std::int32_t status) {
  WriteLine(Line({{field::kEv, ev::kWait}, {field::kPid, pid}, {field::kStatus, status}}));
}

// The status is written as a plain number, so kSystemProcessNotFound appears as -600.
void Transcript::Event(std::string_view name, std::int32_t status) {
  WriteLine(Line({{field::kEv, ev::kEvent}, {field::kName, Str(name)}, {field::kStatus, status}}));
}

// The answer is written as its number: kTerminateCancel gives 0, kTerminateNow gives 1.
void Transcript::Terminate(unsigned answer) {
  WriteLine(Line({{field::kEv, ev::kTerminate}, {field::kAnswer, answer}}));
}

void Transcript::WillTerminate() { WriteLine(Line({{field::kEv, ev::kWillTerminate}})); }

// Only writes the event; ending the process is left to the caller.
void Transcript::Exit(int status) {
  WriteLine(Line({{field::kEv, ev::kExit}, {field::kStatus, status}}));
}

void Transcript::Idle() { WriteLine(Line({{field::kEv, ev::kIdle}})); }

}  // namespace qvn
