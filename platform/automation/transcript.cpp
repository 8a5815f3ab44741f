#include "platform/automation/transcript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "machine/write_all.h"

namespace qvn {
namespace {

using Json = nlohmann::ordered_json;

// A text that is not valid UTF-8 is kept readable rather than dropping the event.
std::string Line(const Json& event) {
  return event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json Str(std::string_view text) { return Json(std::string(text)); }

Json TextOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

Json ScriptAnswer(ScriptResult result) {
  switch (result) {
    case ScriptResult::kTrue:
      return true;
    case ScriptResult::kFalse:
      return false;
    case ScriptResult::kObject:
      return "object";
    case ScriptResult::kNone:
      break;
  }
  return nullptr;
}

}  // namespace

Transcript::~Transcript() {
  if (fd_ >= 0) ::close(fd_);
}

bool Transcript::Open(const std::string& path, std::string& error) {
  // Close-on-exec: the tools the host starts must not write into the transcript. Opened without
  // blocking, so that a FIFO nobody reads is refused at once rather than holding the program;
  // once open (a file, or a FIFO that a program reads), each event is written whole.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    error = "QVN_TRANSCRIPT: " + path + ": " + std::strerror(errno);
    return false;
  }
  ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

bool Transcript::OpenFromEnvironment(std::string& error) {
  const char* path = std::getenv("QVN_TRANSCRIPT");
  if (path == nullptr) return true;
  return Open(path, error);
}

// One write per event, so that each line arrives whole and nothing waits in a buffer.
void Transcript::WriteLine(const std::string& line) {
  if (fd_ < 0) return;
  machine::WriteAll(fd_, line);
}

void Transcript::Log(std::string_view text) {
  WriteLine(Line({{"ev", "log"}, {"text", Str(text)}}));
}

void Transcript::Alert(std::string_view message, std::string_view informative,
                       const std::optional<std::string>& defaultButton,
                       const std::optional<std::string>& alternateButton,
                       const std::optional<std::string>& otherButton, std::int32_t result) {
  WriteLine(Line({{"ev", "alert"},
                  {"message", Str(message)},
                  {"informative", Str(informative)},
                  {"default", TextOrNull(defaultButton)},
                  {"alternate", TextOrNull(alternateButton)},
                  {"other", TextOrNull(otherButton)},
                  {"result", result}}));
}

void Transcript::Activate() { WriteLine(Line({{"ev", "activate"}})); }

void Transcript::Title(std::string_view text) {
  WriteLine(Line({{"ev", "title"}, {"text", Str(text)}}));
}

void Transcript::Center() { WriteLine(Line({{"ev", "center"}})); }

void Transcript::Show() { WriteLine(Line({{"ev", "show"}})); }

void Transcript::Label(std::string_view name, std::string_view text) {
  WriteLine(Line({{"ev", "label"}, {"name", Str(name)}, {"text", Str(text)}}));
}

void Transcript::Visible(std::string_view name, bool visible) {
  WriteLine(Line({{"ev", "visible"}, {"name", Str(name)}, {"visible", visible}}));
}

void Transcript::Instructions(std::string_view text) {
  WriteLine(Line({{"ev", "instructions"}, {"text", Str(text)}}));
}

void Transcript::Print(int horizontalPagination) {
  WriteLine(Line({{"ev", "print"}, {"horizontal_pagination", horizontalPagination}}));
}

void Transcript::About() { WriteLine(Line({{"ev", "about"}})); }

void Transcript::OpenUrl(std::string_view url, bool valid) {
  WriteLine(Line({{"ev", "open-url"}, {"url", Str(url)}, {"valid", valid}}));
}

void Transcript::Remove(std::string_view path) {
  WriteLine(Line({{"ev", "remove"}, {"path", Str(path)}}));
}

void Transcript::Script(std::string_view text, ScriptResult result) {
  WriteLine(Line({{"ev", "script"}, {"text", Str(text)}, {"result", ScriptAnswer(result)}}));
}

void Transcript::Auth(std::string_view call, std::int32_t status) {
  WriteLine(Line({{"ev", "auth"}, {"call", Str(call)}, {"status", status}}));
}

void Transcript::Exec(std::string_view path, const std::vector<std::string>& args,
                      std::int32_t status) {
  WriteLine(Line({{"ev", "exec"}, {"path", Str(path)}, {"args", args}, {"status", status}}));
}

void Transcript::Wait(std::int32_t pid, std::int32_t status) {
  WriteLine(Line({{"ev", "wait"}, {"pid", pid}, {"status", status}}));
}

void Transcript::Event(std::string_view name, std::int32_t status) {
  WriteLine(Line({{"ev", "event"}, {"name", Str(name)}, {"status", status}}));
}

void Transcript::Terminate(unsigned answer) {
  WriteLine(Line({{"ev", "terminate"}, {"answer", answer}}));
}

void Transcript::WillTerminate() { WriteLine(Line({{"ev", "will-terminate"}})); }

void Transcript::Exit(int status) { WriteLine(Line({{"ev", "exit"}, {"status", status}})); }

void Transcript::Idle() { WriteLine(Line({{"ev", "idle"}})); }

}  // namespace qvn
