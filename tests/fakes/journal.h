// SPDX-License-Identifier: MIT
// The ordered record of everything the fake host and fake toolkit were asked to do, one line each
// ("log: ...", "alert: ...", "release: 3", ...), so that a test can check the order of effects.
#pragma once

#include <string>
#include <vector>

namespace qvn::testing {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  // The lines that begin with prefix, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

}  // namespace qvn::testing
