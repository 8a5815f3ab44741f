// SPDX-License-Identifier: MIT
// The console log file holds one line per event. A logged text may end with a line feed, or carry
// line feeds and other control bytes (a damaged payload header, say): the line keeps them visible
// as escapes instead of breaking into several lines. The transcript keeps the text exactly.
#pragma once

#include <string>
#include <string_view>

namespace qvn::sim {

// The text as one console line, without its line end: trailing line feeds dropped, other control
// bytes but the tab written as \n, \r or \xHH, and a backslash as itself.
std::string ConsoleLine(std::string_view text);

}  // namespace qvn::sim
