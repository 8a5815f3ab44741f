#include "machine/state_json.h"

#include "machine/atomic_file.h"
#include "machine/file_text.h"

namespace qvn::machine {
namespace {

// nlohmann's message without its "[json.exception...] " prefix.
std::string JsonMessage(const std::exception& failure) {
  std::string text = failure.what();
  const auto end = text.find("] ");
  return end == std::string::npos ? text : text.substr(end + 2);
}

bool OpensContainer(Json::parse_event_t event) {
  return event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
}

}  // namespace

std::optional<Json> ParseStateJson(std::string_view text, std::string& error) {
  // The parser itself does not recurse; the callback keeps it from building anything deeper than
  // the bound, so a deep document costs one pass over its text and nothing more.
  bool tooDeep = false;
  const Json::parser_callback_t bounded = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if (OpensContainer(event) && depth >= kMaxJsonDepth) tooDeep = true;
    return !tooDeep;
  };
  try {
    Json document = Json::parse(text.begin(), text.end(), bounded);
    if (!tooDeep) return document;
  } catch (const Json::exception& failure) {
    if (!tooDeep) {
      error = "not valid JSON: " + JsonMessage(failure);
      return std::nullopt;
    }
  }
  error = "nested too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)";
  return std::nullopt;
}

std::optional<std::string> StateJsonText(const Json& document, std::string& error) {
  std::string text;
  try {
    text = document.dump(2) + "\n";
  } catch (const Json::exception& failure) {
    error = "cannot be written as JSON: " + JsonMessage(failure);
    return std::nullopt;
  }
  std::string readBack;
  if (!ParseStateJson(text, readBack)) {
    error = "would not read back: " + readBack;
    return std::nullopt;
  }
  return text;
}

std::optional<Json> ReadStateJson(const std::filesystem::path& file, std::string& error) {
  const auto text = ReadFileText(file, error);
  if (!text) return std::nullopt;
  auto document = ParseStateJson(*text, error);
  if (!document) error = file.string() + ": " + error;
  return document;
}

bool WriteStateJson(const std::filesystem::path& file, const Json& document, std::string& error) {
  const auto text = StateJsonText(document, error);
  if (!text) {
    error = file.string() + ": " + error;
    return false;
  }
  return WriteFileAtomically(file, *text, error);
}

}  // namespace qvn::machine
