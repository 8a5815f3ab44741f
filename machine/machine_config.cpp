// SPDX-License-Identifier: MIT
#include "machine/machine_config.h"

#include <limits>
#include <set>

#include "machine/machine_dir.h"
#include "machine/state_json.h"
#include "posix/file_text.h"
#include "support/hex_text.h"
#include "support/message_line.h"

namespace qvn::machine {
namespace {

// The first problem that reading met, at one key path: it becomes the error line. A reader that
// meets one answers a default and reads on; nothing after the first is kept.
struct Problem {
  // As in "auth.obtain_status[1]"; empty for the top level itself.
  std::string path;
  // The rest of the error line, as in "unknown key".
  std::string what;
};

// Passed by reference through the readers, so that they can return plain values instead of
// results. ParseMachineConfig asks it once at the end whether the config may be used.
class Problems {
 public:
  void Note(const std::string& path, std::string what) {
    if (!first_) first_ = Problem{path, std::move(what)};
  }
  const std::optional<Problem>& first() const { return first_; }

 private:
  std::optional<Problem> first_;
};

// The top level has an empty path, so its keys stand without a leading dot: "power", then
// "power.battery_info".
std::string Member(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Element(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

std::string KindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::number_integer:
    // The parser stores non-negative integers as unsigned and negative ones as signed; the user
    // sees one kind.
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a fractional number";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "an unusable value";
  }
}

// expected brings its own article, as KindOf does: "expected an object, found a text".
void WrongKind(Problems& problems, const std::string& path, const std::string& expected,
               const Json& value) {
  problems.Note(path, "expected " + expected + ", found " + KindOf(value));
}

// False when value is not an object of these keys: the caller reads nothing of it.
bool RequireObject(Problems& problems, const Json& value, const std::string& path,
                   std::set<std::string> keys) {
  if (!value.is_object()) {
    WrongKind(problems, path, "an object", value);
    return false;
  }
  // An unknown key is an error, so that a misspelled one cannot silently leave its setting at the
  // default. A new setting must therefore be added to the caller's key set as well as read.
  for (const auto& item : value.items()) {
    if (keys.count(item.key()) == 0) {
      problems.Note(Member(path, item.key()), "unknown key");
      return false;
    }
  }
  return true;
}

// Answers 0 after noting a problem. An unsigned value is compared with max alone, so min must not
// be above 0 and max not below it.
std::int64_t Integer(Problems& problems, const Json& value, const std::string& path,
                     std::int64_t min, std::int64_t max) {
  if (!value.is_number_integer()) {
    WrongKind(problems, path, "an integer", value);
    return 0;
  }
  // The unsigned form is compared as unsigned: read as int64_t, 18446744073709551615 would become
  // -1 and could pass as in range.
  const bool fits = value.is_number_unsigned()
                        ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                        : value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
  if (!fits) {
    problems.Note(path,
                  "out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return 0;
  }
  return value.is_number_unsigned() ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                    : value.get<std::int64_t>();
}

// A 32-bit status: negative numbers and their unsigned spellings (0xe00002c7 = 3758097095) alike.
std::int32_t Status32(Problems& problems, const Json& value, const std::string& path) {
  const std::int64_t number =
      Integer(problems, value, path, std::numeric_limits<std::int32_t>::min(),
              std::numeric_limits<std::uint32_t>::max());
  // The low 32 bits are kept and read as signed: 3758097095 becomes -536870201, and -1 stays -1 by
  // way of 4294967295.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(number & 0xffffffff));
}

std::int16_t Status16(Problems& problems, const Json& value, const std::string& path) {
  // The 16-bit counterpart of Status32: -32768 to 65535 are taken, and 65535 gives -1 just as -1
  // does.
  const std::int64_t number =
      Integer(problems, value, path, std::numeric_limits<std::int16_t>::min(),
              std::numeric_limits<std::uint16_t>::max());
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xffff));
}

// Takes one status or an array of them; a lone value becomes a list of one. convert is Status32 or
// Status16 and gets the element's own path, so a bad second status is reported at "...[1]".
template <typename Status, typename Convert>
LastRepeats<Status> Statuses(Problems& problems, const Json& value, const std::string& path,
                             Convert convert) {
  if (!value.is_array()) return LastRepeats<Status>{convert(problems, value, path)};
  // An empty array would leave no status to answer with, so it is refused rather than read as the
  // default.
  if (value.empty()) {
    problems.Note(path, "expected at least one status");
    return {};
  }
  std::vector<Status> statuses;
  for (std::size_t i = 0; i < value.size(); ++i)
    statuses.push_back(convert(problems, value[i], Element(path, i)));
  return LastRepeats<Status>(std::move(statuses));
}

// Returns "" after noting a problem, which equals none of the choices, so a caller's comparison
// with one of them is then false.
std::string Choice(Problems& problems, const Json& value, const std::string& path,
                   std::set<std::string> choices) {
  std::string list;
  // The set is sorted, so the message lists the choices alphabetically: {"ok", "fails"} reads
  // "fails", "ok".
  for (const auto& choice : choices) list += (list.empty() ? "\"" : ", \"") + choice + "\"";
  if (!value.is_string()) {
    WrongKind(problems, path, "one of " + list, value);
    return "";
  }
  const auto text = value.get<std::string>();
  if (choices.count(text) == 0) {
    problems.Note(path, "expected one of " + list + ", found \"" + text + "\"");
    return "";
  }
  return text;
}

std::vector<std::uint8_t> HexBytes(Problems& problems, const Json& value, const std::string& path) {
  if (!value.is_string()) {
    WrongKind(problems, path, "a hex text", value);
    return {};
  }
  const auto text = value.get<std::string>();
  // Tested before the conversion so that its failure below can be put down to a bad digit.
  if (text.size() % 2 != 0) {
    problems.Note(path, "a hex text needs two digits per byte");
    return {};
  }
  const std::optional<std::string> bytes = HexToBytes(text);
  if (!bytes) {
    problems.Note(path, "not a hex digit in \"" + text + "\"");
    return {};
  }
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// Declared ahead because DictionaryFromJson and RegistryFromJson call each other for nested
// values.
RegistryValue RegistryFromJson(Problems& problems, const Json& value, const std::string& path);

// Bytes given as {"data": hex} or {"data-string": text}. The caller must have made sure that one
// of the two keys is there, since the lookup of "data-string" on a const Json does not check.
RegistryValue ByteStringFromJson(Problems& problems, const Json& value, const std::string& path) {
  RegistryValue out;
  out.kind = kRegistryKindData;
  if (value.contains("data")) {
    out.data = HexBytes(problems, value["data"], Member(path, "data"));
    return out;
  }
  const Json& text = value["data-string"];
  if (!text.is_string()) {
    WrongKind(problems, Member(path, "data-string"), "a text", text);
    return out;
  }
  const auto chars = text.get<std::string>();
  out.data.assign(chars.begin(), chars.end());
  // The text is stored as a C string with its terminator: "abc" becomes the four bytes 61 62 63
  // 00.
  out.data.push_back(0);
  return out;
}

// The values go back through RegistryFromJson, so dictionaries and arrays may nest, and a problem
// deep inside carries its full key path.
RegistryValue DictionaryFromJson(Problems& problems, const Json& value, const std::string& path) {
  RegistryValue out;
  out.kind = kRegistryKindDictionary;
  for (const auto& item : value.items())
    out.dictionary.push_back(
        {item.key(), RegistryFromJson(problems, item.value(), Member(path, item.key()))});
  return out;
}

// The kind follows from the JSON type, except that an object whose single key is "data" or
// "data-string" stands for bytes. {"data": "00ff"} is two bytes, while {"data": "00ff", "x": 1} is
// a dictionary of two properties. Null and fractional numbers have no registry kind and are
// refused.
RegistryValue RegistryFromJson(Problems& problems, const Json& value, const std::string& path) {
  RegistryValue out;
  if (value.is_string()) {
    out.kind = kRegistryKindString;
    out.text = value.get<std::string>();
  } else if (value.is_boolean()) {
    out.kind = kRegistryKindBoolean;
    out.boolean = value.get<bool>();
  } else if (value.is_number_integer()) {
    out.kind = kRegistryKindNumber;
    // The range is all of int64_t, so only numbers from 9223372036854775808 up are out of range.
    out.number = Integer(problems, value, path, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
  } else if (value.is_array()) {
    out.kind = kRegistryKindArray;
    for (std::size_t i = 0; i < value.size(); ++i)
      out.array.push_back(RegistryFromJson(problems, value[i], Element(path, i)));
  } else if (value.is_object() && value.size() == 1 &&
             (value.contains("data") || value.contains("data-string"))) {
    out = ByteStringFromJson(problems, value, path);
  } else if (value.is_object()) {
    out = DictionaryFromJson(problems, value, path);
  } else {
    WrongKind(problems, path, "a registry value", value);
  }
  return out;
}

// For places that need properties. The byte-string form is refused too, although it is written as
// an object. If RegistryFromJson has already noted a problem, the one noted here is dropped.
RegistryValue Dictionary(Problems& problems, const Json& value, const std::string& path) {
  RegistryValue out = RegistryFromJson(problems, value, path);
  if (out.kind != kRegistryKindDictionary)
    WrongKind(problems, path, "an object of properties", value);
  return out;
}

// The outer object only maps names to dictionaries and is not a registry value itself, so an entry
// may well be called "data" here.
std::map<std::string, RegistryValue> Dictionaries(Problems& problems, const Json& value,
                                                  const std::string& path) {
  if (!value.is_object()) {
    WrongKind(problems, path, "an object", value);
    return {};
  }
  std::map<std::string, RegistryValue> out;
  for (const auto& item : value.items())
    out[item.key()] = Dictionary(problems, item.value(), Member(path, item.key()));
  return out;
}

// Keys that are absent keep the defaults of MachineConfig::Registry; the other section readers
// work the same way.
MachineConfig::Registry RegistryFrom(Problems& problems, const Json& value,
                                     const std::string& path) {
  MachineConfig::Registry out;
  if (!RequireObject(problems, value, path,
                     {"open_status", "service_matching", "entries", "services"}))
    return out;
  if (value.contains("open_status"))
    out.openStatus = Status32(problems, value["open_status"], Member(path, "open_status"));
  // Only "fails" sets the flag; "ok" spells out the opposite, and a refused text leaves it false.
  if (value.contains("service_matching"))
    out.serviceMatchingFails = Choice(problems, value["service_matching"],
                                      Member(path, "service_matching"), {"ok", "fails"}) == "fails";
  if (value.contains("entries"))
    out.entries = Dictionaries(problems, value["entries"], Member(path, "entries"));
  if (value.contains("services"))
    out.services = Dictionaries(problems, value["services"], Member(path, "services"));
  return out;
}

MachineConfig::Power PowerFrom(Problems& problems, const Json& value, const std::string& path) {
  MachineConfig::Power out;
  if (!RequireObject(
          problems, value, path,
          {"battery_info_status", "battery_info", "active_battery", "battery_description"}))
    return out;
  if (value.contains("battery_info_status"))
    out.batteryInfoStatus =
        Status32(problems, value["battery_info_status"], Member(path, "battery_info_status"));
  // Null is accepted and means the same as leaving the key out; anything else must be an array.
  if (value.contains("battery_info") && !value["battery_info"].is_null()) {
    if (!value["battery_info"].is_array())
      WrongKind(problems, Member(path, "battery_info"), "an array", value["battery_info"]);
    else
      out.batteryInfo =
          RegistryFromJson(problems, value["battery_info"], Member(path, "battery_info"));
  }
  if (value.contains("active_battery")) {
    // Only true and false are taken; 0 and 1 are refused as integers.
    if (!value["active_battery"].is_boolean())
      WrongKind(problems, Member(path, "active_battery"), "a boolean", value["active_battery"]);
    else
      out.activeBattery = value["active_battery"].get<bool>();
  }
  // Null leaves this unset as well. It is tested here because Dictionary would refuse it.
  if (value.contains("battery_description") && !value["battery_description"].is_null())
    out.batteryDescription =
        Dictionary(problems, value["battery_description"], Member(path, "battery_description"));
  return out;
}

MachineConfig::Auth AuthFrom(Problems& problems, const Json& value, const std::string& path) {
  MachineConfig::Auth out;
  if (!RequireObject(problems, value, path, {"create_status", "obtain_status", "execute_status"}))
    return out;
  if (value.contains("create_status"))
    out.create = Statuses<std::int32_t>(problems, value["create_status"],
                                        Member(path, "create_status"), Status32);
  if (value.contains("obtain_status")) {
    const Json& obtain = value["obtain_status"];
    // A status is always a number, so a text can only be the word "ask". Any other text is a
    // problem, and obtain keeps its default in either case.
    if (obtain.is_string())
      out.obtainAsks = Choice(problems, obtain, Member(path, "obtain_status"), {"ask"}) == "ask";
    else
      out.obtain =
          Statuses<std::int32_t>(problems, obtain, Member(path, "obtain_status"), Status32);
  }
  if (value.contains("execute_status"))
    out.execute = Statuses<std::int32_t>(problems, value["execute_status"],
                                         Member(path, "execute_status"), Status32);
  return out;
}

// The code is a hex text, with or without 0x: "0x1F" gives 31. A JSON number is refused.
std::uint64_t ErrorCode(Problems& problems, const Json& value, const std::string& path) {
  if (!value.is_string()) {
    WrongKind(problems, path, "a hex text", value);
    return 0;
  }
  // The view points into value's own string; one made from the copy that get returns would dangle.
  std::string_view text = value.get_ref<const std::string&>();
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  // 16 digits fill the 64 bits of the result. The prefix is not counted but leading zeros are, and
  // "0x" alone has no digits left.
  if (text.empty() || text.size() > 16) {
    problems.Note(path, "expected 1 to 16 hex digits");
    return 0;
  }
  const auto code = HexToNumber(text);
  if (!code) {
    problems.Note(path, "not a hex digit in \"" + value.get<std::string>() + "\"");
    return 0;
  }
  return *code;
}

FlasherOutcome FlasherOutcomeFrom(Problems& problems, const Json& value, const std::string& path) {
  FlasherOutcome out;
  if (!RequireObject(problems, value, path, {"result", "error", "line"})) return out;
  if (value.contains("result")) {
    const auto result =
        Choice(problems, value["result"], Member(path, "result"), {"success", "aborted", "error"});
    // A refused text arrives here as "" and ends as kError, but the noted problem keeps that
    // outcome from being used.
    out.result = result == "success"   ? FlasherResult::kSuccess
                 : result == "aborted" ? FlasherResult::kAborted
                                       : FlasherResult::kError;
  }
  if (value.contains("error"))
    out.error = ErrorCode(problems, value["error"], Member(path, "error"));
  // The range check comes before the cast, so the 16-bit line number never wraps.
  if (value.contains("line"))
    out.line = static_cast<std::uint16_t>(
        Integer(problems, value["line"], Member(path, "line"), 0, 65535));
  return out;
}

// Like Statuses, takes a single outcome or a non-empty array of them, in order.
std::vector<FlasherOutcome> FlasherFrom(Problems& problems, const Json& value,
                                        const std::string& path) {
  if (!value.is_array()) return {FlasherOutcomeFrom(problems, value, path)};
  if (value.empty()) {
    problems.Note(path, "expected at least one outcome");
    return {};
  }
  std::vector<FlasherOutcome> out;
  for (std::size_t i = 0; i < value.size(); ++i)
    out.push_back(FlasherOutcomeFrom(problems, value[i], Element(path, i)));
  return out;
}

// An empty array is no problem here and gives no keys; FirmwareSignatureProblem then refuses a
// payload checked against that list.
FirmwareKeys FirmwareKeysFrom(Problems& problems, const Json& value, const std::string& path) {
  if (!value.is_array()) {
    WrongKind(problems, path, "an array of keys", value);
    return {};
  }
  FirmwareKeys keys;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // An element that is not a text and a text that is not a key end in the same message, at the
    // element's path, as in "firmware_keys[1]".
    const auto key =
        value[i].is_string() ? FirmwareKeyFromHex(value[i].get<std::string>()) : std::nullopt;
    if (!key)
      problems.Note(Element(path, i), "expected a key of 64 hex digits");
    else
      keys.push_back(*key);
  }
  return keys;
}

// Reads the sections in a fixed order, which decides the problem that is reported when several
// sections have one. A section that is absent keeps its defaults, so "{}" is a valid machine.
MachineConfig ConfigFrom(Problems& problems, const Json& root) {
  MachineConfig config;
  if (!RequireObject(problems, root, "",
                     {"registry", "power", "auth", "system_event_status", "loginkeeper", "flasher",
                      "firmware_keys"}))
    return config;
  if (root.contains("registry"))
    config.registry = RegistryFrom(problems, root["registry"], "registry");
  if (root.contains("power")) config.power = PowerFrom(problems, root["power"], "power");
  if (root.contains("auth")) config.auth = AuthFrom(problems, root["auth"], "auth");
  if (root.contains("system_event_status"))
    config.systemEventStatus = Statuses<std::int16_t>(problems, root["system_event_status"],
                                                      "system_event_status", Status16);
  if (root.contains("loginkeeper"))
    config.loginkeeperRunning = Choice(problems, root["loginkeeper"], "loginkeeper",
                                       {"running", "not-running"}) == "running";
  if (root.contains("flasher")) config.flasher = FlasherFrom(problems, root["flasher"], "flasher");
  if (root.contains("firmware_keys"))
    config.firmwareKeys = FirmwareKeysFrom(problems, root["firmware_keys"], "firmware_keys");
  return config;
}

// MessageLine takes the text because it can quote keys and values from the file. The kind marks
// the machine, not the command, as the cause.
Error Unusable(const std::string& line) {
  return Fail(MessageLine(line), ErrorKind::kUnusableMachine);
}

}  // namespace

// fileName only labels the error line, as in "machine.json: power.active_battery: expected a
// boolean, found a text".
Result<MachineConfig> ParseMachineConfig(std::string_view text, const std::string& fileName) {
  const auto root = ParseStateJson(text);
  if (!root) return Unusable(fileName + ": " + root.error().message);
  Problems problems;
  MachineConfig config = ConfigFrom(problems, *root);
  if (const auto& problem = problems.first())
    return Unusable(fileName + ": " + (problem->path.empty() ? "(top level)" : problem->path) +
                    ": " + problem->what);
  return config;
}

// The file is read through machine.held().
Result<MachineConfig> LoadMachineConfig(const MachineDir& machine) {
  const std::filesystem::path file = machine.machineJson();
  const auto text = posix::ReadFileText(machine.held(), file);
  // There are two ways to have no text: an error, whose message is used as it is, and an empty
  // optional, which gets its line below. Neither falls back to a default config.
  if (!text) return Unusable(text.error().message);
  if (!*text) return Unusable(file.string() + ": cannot be read");
  return ParseMachineConfig(**text, file.string());
}

}  // namespace qvn::machine
