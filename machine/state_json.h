// The JSON documents of the machine directory, read and written within bounds: a document nested
// deeper than kMaxJsonDepth is refused on reading (the readers and writers of nested values recurse
// once per level), and nothing is written that could not be read back.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qvn::machine {

using Json = nlohmann::ordered_json;

inline constexpr int kMaxJsonDepth = 100;

// The document, or nullopt with error "not valid JSON: ..." or "nested too deeply (...)".
std::optional<Json> ParseStateJson(std::string_view text, std::string& error);

// The document as a file holds it (indented, a line feed at the end), or nullopt with error when
// it cannot be written as JSON or would not read back.
std::optional<std::string> StateJsonText(const Json& document, std::string& error);

// A JSON state file. No file: nullopt and an empty error. A file that cannot be read, is not JSON
// or is nested too deeply: nullopt and error "FILE: why".
std::optional<Json> ReadStateJson(const std::filesystem::path& file, std::string& error);
// Replaces the file atomically; false with error "FILE: why" when it cannot be written.
bool WriteStateJson(const std::filesystem::path& file, const Json& document, std::string& error);

}  // namespace qvn::machine
