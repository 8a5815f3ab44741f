// SPDX-License-Identifier: MIT
#include "support/report_line.h"

#include "support/message_line.h"

namespace qvn {

// Only the text is escaped and bounded; the program name and ": " add to MessageLine's default
// limit.
std::string ReportLine(std::string_view program, std::string_view text) {
  return std::string(program) + ": " + MessageLine(text);
}

std::string ReportLine(std::string_view program, const Error& error) {
  return ReportLine(program, error.message);
}

}  // namespace qvn
