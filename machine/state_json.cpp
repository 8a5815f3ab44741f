// SPDX-License-Identifier: MIT
#include "machine/state_json.h"

#include "posix/atomic_file.h"
#include "posix/file_text.h"

namespace qvn::machine {
namespace {

// nlohmann's message without its "[json.exception...] " prefix.
std::string JsonMessage(const std::exception& failure) {
  // Cuts after the first "] ", the two characters that end the prefix:
  // "[json.exception.parse_error.101] parse error" becomes "parse error". Text without them is
  // kept whole.
  std::string text = failure.what();
  const auto end = text.find("] ");
  return end == std::string::npos ? text : text.substr(end + 2);
}

bool OpensContainer(Json::parse_event_t event) {
  return event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
}

}  // namespace

Result<Json> ParseStateJson(std::string_view text) {
  // The parser itself does not recurse; the callback keeps it from building anything deeper than
  // the bound, so a deep document costs one pass over its text and nothing more.
  bool tooDeep = false;
  const Json::parser_callback_t bounded = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    // The parser reports the outermost container at depth 0, so 100 nested arrays reach depth 99
    // and pass, while the 101st opens at depth 100 and is refused.
    if (OpensContainer(event) && depth >= kMaxJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  try {
    Json document = Json::parse(text.begin(), text.end(), bounded);
    // Refused values are dropped without an exception, so parse can return a truncated document;
    // the flag, not the return, tells whether it is whole.
    if (!tooDeep) return document;
  } catch (const Json::exception& failure) {
    // Depth wins over syntax: text that breaks off after its 101st open bracket is reported as
    // nested too deeply.
    if (!tooDeep) return Fail("not valid JSON: " + JsonMessage(failure));
  }
  return Fail("nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)");
}

Result<std::string> StateJsonText(const Json& document) {
  std::string text;
  try {
    // dump throws when a string is not valid UTF-8.
    text = document.dump(2) + "\n";
  } catch (const Json::exception& failure) {
    return Fail("cannot be written as JSON: " + JsonMessage(failure));
  }
  // Catches a document built in memory deeper than the bound, which dump itself would write.
  if (const auto readBack = ParseStateJson(text); !readBack)
    return Fail("would not read back: " + readBack.error().message);
  return text;
}

Result<std::optional<Json>> ReadStateJson(const posix::Root& root,
                                          const std::filesystem::path& file) {
  auto text = posix::ReadFileText(root, file);
  if (!text) return std::move(text).error();
  // An absent file passes up as nullopt, apart from a failed read.
  if (!*text) return std::nullopt;
  auto document = ParseStateJson(**text);
  if (!document) return Fail(file.string() + ": " + document.error().message);
  return std::move(*document);
}

Status WriteStateJson(const posix::Root& root, const std::filesystem::path& file,
                      const Json& document) {
  const auto text = StateJsonText(document);
  if (!text) return Fail(file.string() + ": " + text.error().message);
  return posix::WriteFileAtomically(root, file, *text);
}

}  // namespace qvn::machine
