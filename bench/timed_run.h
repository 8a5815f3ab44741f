// SPDX-License-Identifier: MIT
// One run of a program as a child process, timed from start to end, with its peak memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvn::bench {

struct TimedRun {
  double seconds = 0;          // wall time from start to end
  long peakResidentKb = 0;     // the child's largest resident set
  bool exitedCleanly = false;  // exit status 0
};

// "NAME=value": one entry of a child's environment.
inline std::string EnvEntry(const char* name, const std::string& value = "") {
  return std::string(name) + "=" + value;
}

// Runs argv[0] with exactly the environment env, its standard streams on /dev/null.
TimedRun RunTimed(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// A new empty folder for a benchmark's machines, or nullopt when none can be made.
std::optional<std::filesystem::path> NewBenchFolder();

// The middle value (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

}  // namespace qvn::bench
