// The version a firmware payload announces in its first line: "# Version: 1.23f20" and a line feed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvn::tools {

// The first word after "# Version: " (blanks before it skipped) when it begins with a digit and
// holds printable ASCII only ("1.23f20", "1.34f8"); nullopt when the header is missing or damaged.
std::optional<std::string> PayloadVersion(std::string_view contents);

}  // namespace qvn::tools
