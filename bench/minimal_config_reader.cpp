// SPDX-License-Identifier: MIT
// The least a launch must do: read the machine's configuration and the bundle's information
// table, and end. The start-up benchmark measures the updater against it.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: minimal-config-reader MACHINE_JSON BUNDLE_INFO_JSON\n";
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return 1;
  }
  return 0;
}
