// SPDX-License-Identifier: MIT
// The JSON documents of the machine directory, read and written within bounds: a document nested
// deeper than kMaxJsonDepth is refused on reading (the readers and writers of nested values recurse
// once per level), and nothing is written that could not be read back.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::machine {

using Json = nlohmann::ordered_json;

inline constexpr int kMaxJsonDepth = 100;

// The document, or "not valid JSON: ..." or "nested too deeply (...)".
Result<Json> ParseStateJson(std::string_view text);

// The document as a file holds it (indented, a line feed at the end), or why it cannot be written
// as JSON or would not read back.
Result<std::string> StateJsonText(const Json& document);

// A JSON state file, nullopt when there is none. "FILE: why" when it cannot be read, is not JSON
// or is nested too deeply.
Result<std::optional<Json>> ReadStateJson(const posix::Root& root,
                                          const std::filesystem::path& file);
// Replaces the file atomically; "FILE: why" when it cannot be written.
Status WriteStateJson(const posix::Root& root, const std::filesystem::path& file,
                      const Json& document);

}  // namespace qvn::machine
