// SPDX-License-Identifier: MIT
#include "machine/system_version_record.h"

#include <sstream>

#include "machine/machine_directory.h"
#include "posix/file_text.h"

namespace qvn::machine {

SystemVersion ParseSystemVersionRecord(const std::string& text) {
  SystemVersion record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto equals = line.find('=');
    // Assignment lets the last line of a repeated key win. "A=b=c" gives key A the value "b=c",
    // and "=x" is kept under the empty key.
    if (equals != std::string::npos) record[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return record;
}

Result<std::optional<SystemVersion>> ReadSystemVersionRecord(const MachineDir& machine) {
  const auto text =
      posix::ReadFileText(machine.held(), machine.underRoot(kSystemVersionRecordPath));
  if (!text) return text.error();
  // No record stays nullopt, while a record without any "=" line gives an empty map.
  if (!*text) return std::nullopt;
  return ParseSystemVersionRecord(**text);
}

}  // namespace qvn::machine
