// SPDX-License-Identifier: MIT
#include "tools/firmware/boot_target.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "machine/lossless_text.h"

namespace qvn::tools {
namespace {

// Turns bootmark's command line into a BootTarget, and a BootTarget into JSON and back. One table
// pairs each flag with the member it fills; the parser, the writer and the reader all walk it, so
// another text option is one more row and its member. The verbose switch takes no value and is
// handled apart in each of the three.
struct ValueOption {
  const char* flag;
  std::string BootTarget::*field;
};

constexpr std::array<ValueOption, 4> kValueOptions{{
    {"-mount", &BootTarget::mount},
    {"-firmware", &BootTarget::firmware},
    {"-payload", &BootTarget::payload},
    {"-options", &BootTarget::options},
}};

const ValueOption* FindValueOption(const std::string& arg) {
  for (const auto& option : kValueOptions)
    if (arg == option.flag) return &option;
  return nullptr;
}

}  // namespace

Result<BootTarget> ParseBootmarkArguments(const std::vector<std::string>& args) {
  BootTarget target;
  std::vector<std::string> seen;
  const auto firstTime = [&seen](const std::string& flag) {
    if (std::find(seen.begin(), seen.end(), flag) != seen.end()) return false;
    seen.push_back(flag);
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Null here stands for either the switch or an unknown argument; the next line tells them
    // apart.
    const ValueOption* option = arg == "--verbose" ? nullptr : FindValueOption(arg);
    if (arg != "--verbose" && option == nullptr) return Fail("unknown argument '" + arg + "'");
    if (!firstTime(arg)) return Fail(arg + " given twice");
    if (option == nullptr) {
      target.verbose = true;
      continue;
    }
    if (i + 1 >= args.size()) return Fail(arg + " needs a value");
    // Stepping i past the value keeps it from being looked up as a flag: "-options -mount" stores
    // "-mount" as the options text.
    target.*(option->field) = args[++i];
    if ((target.*(option->field)).empty()) return Fail(arg + " has an empty value");
  }
  // An empty member can only mean the flag was not given, since the loop above refuses empty
  // values.
  for (const auto& option : kValueOptions)
    if ((target.*(option.field)).empty()) return Fail(std::string("missing ") + option.flag);
  return target;
}

// Paths are bytes: a value that is not UTF-8 is kept exactly beside its readable form.
nlohmann::ordered_json BootTargetToJson(const BootTarget& target) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const auto& option : kValueOptions)
    machine::PutLosslessText(document, option.flag + 1, target.*(option.field));
  document["verbose"] = target.verbose;
  return document;
}

std::optional<BootTarget> BootTargetFromJson(const nlohmann::ordered_json& document) {
  if (!document.is_object()) return std::nullopt;
  BootTarget target;
  for (const auto& option : kValueOptions) {
    auto value = machine::GetLosslessText(document, option.flag + 1);  // the flag without its dash
    if (!value) return std::nullopt;
    target.*(option.field) = std::move(*value);
  }
  const auto verbose = document.find("verbose");
  // A document without this key still reads, with verbose left false; a value of another kind
  // refuses the whole document.
  if (verbose != document.end()) {
    if (!verbose->is_boolean()) return std::nullopt;
    target.verbose = verbose->get<bool>();
  }
  return target;
}

}  // namespace qvn::tools
