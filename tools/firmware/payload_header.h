// SPDX-License-Identifier: MIT
// The version a firmware payload announces in its first line: "# Version: 1.23f20" and a line feed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvn::tools {

// The first word after "# Version: " (blanks before it skipped) when it begins with a digit and
// holds printable ASCII only ("1.23f20", "1.34f8"); nullopt when the header is missing or damaged.
// start is the payload's beginning: its first kHeaderReadLimit bytes, or all of it when it is
// shorter; bytes beyond them are not looked at. The word must end within them (at a blank, a line
// end, a zero byte or the payload's end): one that runs on past them damages the header.
std::optional<std::string> PayloadVersion(std::string_view start);

}  // namespace qvn::tools
