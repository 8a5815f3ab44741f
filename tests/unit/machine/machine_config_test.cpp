// SPDX-License-Identifier: MIT
#include "machine/machine_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "machine/machine_dir.h"
#include "machine/machine_setup.h"

namespace qvn::machine {
namespace {

// Turns machine.json texts into a MachineConfig and checks both sides of that parser: the exact
// place and problem named in a refusal, and the values that come out of an accepted text. Most
// tests pass literal JSON through Refusal or Accepted, which hold the shared expectations and
// return the message or the config. Later ones feed the parser a newly made machine's JSON, then
// work with real folders to see how loading and setup fail. Those clear their folder before and
// after, so runs do not affect each other.
std::string Refusal(const std::string& text) {
  const auto config = ParseMachineConfig(text, "m/machine.json");
  EXPECT_FALSE(config) << text;
  // An accepted text has no error to read. The empty string returned instead matches no row's
  // prefix, so the caller's check fails too.
  if (config) return "";
  EXPECT_EQ(config.error().kind, ErrorKind::kUnusableMachine) << text;
  return config.error().message;
}

// A refused text is reported here and yields a default config, so the calling test goes on without
// reading a value that is not there.
MachineConfig Accepted(const std::string& text) {
  const auto config = ParseMachineConfig(text, "m/machine.json");
  EXPECT_TRUE(config) << config.error().message;
  return config ? *config : MachineConfig{};
}

// A message is made of the file, the path to the key and the problem, joined by ": ". Nested keys
// are joined by dots and list elements get a zero-based index, as in flasher[1].lines for the
// second outcome. The numeric rows sit just outside what a status can hold: 4294967296 is one
// above the unsigned 32-bit maximum, -2147483649 one below the signed minimum, and -32769 one
// below the signed 16-bit minimum. The flasher error has 17 hex digits where 16 fill 64 bits.
TEST(MachineConfig, RefusesWithFileKeyPathAndProblem) {
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"{\"registry\": ", "m/machine.json: not valid JSON: "},
      {"[]", "m/machine.json: (top level): expected an object, found an array"},
      {R"({"no such key": 1})", "m/machine.json: no such key: unknown key"},
      {R"({"registry": {"entry": {}}})", "m/machine.json: registry.entry: unknown key"},
      {R"({"power": {"battery": 1}})", "m/machine.json: power.battery: unknown key"},
      {R"({"auth": {"execute": 0}})", "m/machine.json: auth.execute: unknown key"},
      {R"({"flasher": [{"result": "success"}, {"lines": 3}]})",
       "m/machine.json: flasher[1].lines: unknown key"},
      {R"({"registry": {"open_status": "0"}})",
       "m/machine.json: registry.open_status: expected an integer, found a text"},
      {R"({"registry": {"service_matching": "maybe"}})",
       "m/machine.json: registry.service_matching: expected one of \"fails\", \"ok\", found "
       "\"maybe\""},
      {R"({"registry": {"entries": []}})",
       "m/machine.json: registry.entries: expected an object, found an array"},
      {R"({"registry": {"services": {"VorlixQVN": "1.23f17"}}})",
       "m/machine.json: registry.services.VorlixQVN: expected an object of properties, found a "
       "text"},
      {R"({"registry": {"services": {"S": {"p": {"data": "0g"}}}}})",
       "m/machine.json: registry.services.S.p.data: not a hex digit in \"0g\""},
      {R"({"registry": {"services": {"S": {"p": {"data": "abc"}}}}})",
       "m/machine.json: registry.services.S.p.data: a hex text needs two digits per byte"},
      {R"({"registry": {"entries": {"E": {"model": {"data-string": 5}}}}})",
       "m/machine.json: registry.entries.E.model.data-string: expected a text, found an integer"},
      {R"({"registry": {"entries": {"E": {"list": [1, 2.5]}}}})",
       "m/machine.json: registry.entries.E.list[1]: expected a registry value, found a fractional "
       "number"},
      {R"({"power": {"battery_info_status": 4294967296}})",
       "m/machine.json: power.battery_info_status: out of range"},
      {R"({"power": {"battery_info": {"Flags": 7}}})",
       "m/machine.json: power.battery_info: expected an array, found an object"},
      {R"({"power": {"active_battery": 1}})",
       "m/machine.json: power.active_battery: expected a boolean, found an integer"},
      {R"({"auth": {"obtain_status": "never"}})",
       "m/machine.json: auth.obtain_status: expected one of \"ask\", found \"never\""},
      {R"({"auth": {"create_status": []}})",
       "m/machine.json: auth.create_status: expected at least one status"},
      {R"({"auth": {"execute_status": [0, "x"]}})",
       "m/machine.json: auth.execute_status[1]: expected an integer, found a text"},
      {R"({"power": {"battery_info_status": -2147483649}})",
       "m/machine.json: power.battery_info_status: out of range"},
      {R"({"auth": {"create_status": [0, -2147483649]}})",
       "m/machine.json: auth.create_status[1]: out of range"},
      {R"({"system_event_status": 70000})", "m/machine.json: system_event_status: out of range"},
      {R"({"system_event_status": [0, -32769]})",
       "m/machine.json: system_event_status[1]: out of range"},
      {R"({"loginkeeper": true})", "m/machine.json: loginkeeper: expected one of"},
      {R"({"flasher": {"result": "crashed"}})", "m/machine.json: flasher.result: expected one of"},
      {R"({"flasher": {"result": "error", "error": "0x12345678901234567"}})",
       "m/machine.json: flasher.error: expected 1 to 16 hex digits"},
      {R"({"flasher": {"result": "error", "line": 70000}})",
       "m/machine.json: flasher.line: out of range"},
  };
  for (const auto& row : rows) {
    const std::string error = Refusal(row.text);
    // rfind from position 0 can match only at the start, so this is a prefix test. Rows may
    // therefore leave out the tail of a message, such as the JSON parser's own words or a list of
    // allowed values.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << row.text << "\n  gave: " << error;
    // A refusal has to fit on one line, even when it passes on the JSON parser's text.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// A key left out means a machine in working order: statuses are 0, the loginkeeper runs and the
// flasher succeeds.
TEST(MachineConfig, EmptyObjectGivesTheDefaults) {
  const MachineConfig config = Accepted("{}");
  EXPECT_EQ(config.registry.openStatus, 0);
  EXPECT_FALSE(config.registry.serviceMatchingFails);
  EXPECT_TRUE(config.registry.entries.empty());
  EXPECT_TRUE(config.registry.services.empty());
  EXPECT_EQ(config.power.batteryInfoStatus, 0);
  EXPECT_FALSE(config.power.batteryInfo);
  EXPECT_TRUE(config.power.activeBattery);
  EXPECT_FALSE(config.power.batteryDescription);
  // Asking for a position far past the start still gives 0, so a default status list answers at
  // index 5 as well.
  EXPECT_EQ(config.auth.obtain.At(5), 0);
  EXPECT_FALSE(config.auth.obtainAsks);
  EXPECT_EQ(config.systemEventStatus.At(0), 0);
  EXPECT_TRUE(config.loginkeeperRunning);
  // The size is asserted first because the next line indexes the list. The default is one outcome,
  // not an empty list.
  ASSERT_EQ(config.flasher.size(), 1u);
  EXPECT_EQ(config.flasher[0].result, FlasherResult::kSuccess);
}

// The JSON type decides the kind of a registry value, except that an object holding just "data" or
// "data-string" becomes bytes. The same rule applies inside lists.
TEST(MachineConfig, RegistryValuesTakeTheirKinds) {
  const MachineConfig config = Accepted(R"({"registry": {"services": {"S": {
      "text": "1.23f17", "number": -5, "flag": true,
      "bytes": {"data": "00ff10"}, "model": {"data-string": "Corvallent1,1"},
      "dict": {"z": 1, "a": 2}, "list": ["x", {"data": ""}],
      "data-and-more": {"data": "00", "other": 1}}}}})");
  const RegistryValue& s = config.registry.services.at("S");
  // Asserted, since the Find calls below are dereferenced and make sense only on a dictionary.
  ASSERT_EQ(s.kind, kRegistryKindDictionary);
  EXPECT_EQ(s.Find("text")->text, "1.23f17");
  EXPECT_EQ(s.Find("number")->number, -5);
  EXPECT_TRUE(s.Find("flag")->boolean);
  EXPECT_EQ(s.Find("bytes")->data, (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));
  const auto& model = s.Find("model")->data;
  // "data-string" adds a closing zero byte: 13 characters become 14 bytes. The length is given to
  // the string constructor because it would otherwise stop at that zero.
  EXPECT_EQ(std::string(model.begin(), model.end()), std::string("Corvallent1,1\0", 14));
  const RegistryValue* dict = s.Find("dict");
  ASSERT_EQ(dict->kind, kRegistryKindDictionary);
  EXPECT_EQ(dict->dictionary[0].key, "z");  // the file's order
  const RegistryValue* list = s.Find("list");
  ASSERT_EQ(list->kind, kRegistryKindArray);
  // An empty hex text is valid and gives a byte string of length zero, not a missing value.
  EXPECT_EQ(list->array[1].kind, kRegistryKindData);
  EXPECT_TRUE(list->array[1].data.empty());
  // Only an object with nothing but "data" (or "data-string") is a byte string.
  EXPECT_EQ(s.Find("data-and-more")->kind, kRegistryKindDictionary);
}

// A status may be written as one number or as a list with one entry per call; both are read
// through At. For obtain_status the word "ask" is accepted as well and sets a flag.
TEST(MachineConfig, StatusesAndOutcomes) {
  const MachineConfig config = Accepted(R"({
      "power": {"battery_info_status": 3758097095, "battery_description": null},
      "auth": {"create_status": -60005, "obtain_status": "ask", "execute_status": [0, -60006]},
      "system_event_status": [-600, 0], "loginkeeper": "not-running",
      "flasher": [{"result": "aborted"}, {"result": "error", "error": "0x800000000000000E",
                   "line": 411}]})");
  // 3758097095 is 0xe00002c7, above the signed 32-bit maximum. It is accepted and stored with the
  // same bits as a negative number, hence the cast before comparing.
  EXPECT_EQ(static_cast<std::uint32_t>(config.power.batteryInfoStatus), 0xe00002c7u);
  // A null in the file counts as no description, the same as leaving the key out.
  EXPECT_FALSE(config.power.batteryDescription);
  EXPECT_EQ(config.auth.create.At(0), -60005);
  EXPECT_TRUE(config.auth.obtainAsks);
  EXPECT_EQ(config.auth.execute.At(0), 0);
  EXPECT_EQ(config.auth.execute.At(1), -60006);
  EXPECT_EQ(config.auth.execute.At(7), -60006);  // the last repeated
  EXPECT_EQ(config.systemEventStatus.At(0), -600);
  EXPECT_FALSE(config.loginkeeperRunning);
  ASSERT_EQ(config.flasher.size(), 2u);
  EXPECT_EQ(config.flasher[0].result, FlasherResult::kAborted);
  EXPECT_EQ(config.flasher[1].result, FlasherResult::kError);
  // The top bit is set, so the value needs the full unsigned 64 bits; a signed reading would
  // overflow.
  EXPECT_EQ(config.flasher[1].error, 0x800000000000000Eull);
  EXPECT_EQ(config.flasher[1].line, 411);
}

// Each status takes the whole of its signed and unsigned range, down to the lowest value.
TEST(MachineConfig, StatusesTakeTheEndsOfTheirRanges) {
  // These are the last accepted values on each side, the neighbours of the numbers refused as out
  // of range above.
  const MachineConfig config = Accepted(R"({
      "power": {"battery_info_status": -2147483648},
      "auth": {"create_status": [-2147483648, 4294967295]},
      "system_event_status": [-32768, 65535, 32767]})");
  EXPECT_EQ(config.power.batteryInfoStatus, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(config.auth.create.At(0), std::numeric_limits<std::int32_t>::min());
  // 4294967295 has all 32 bits set, which reads as -1 in the signed field. 65535 does the same in
  // 16 bits below.
  EXPECT_EQ(config.auth.create.At(1), -1);
  EXPECT_EQ(config.systemEventStatus.At(0), std::numeric_limits<std::int16_t>::min());
  EXPECT_EQ(config.systemEventStatus.At(1), -1);
  EXPECT_EQ(config.systemEventStatus.At(2), std::numeric_limits<std::int16_t>::max());
}

// Guards the writer and the parser against drifting apart: a key that NewMachineJson writes and
// the parser does not know would be refused as unknown.
TEST(MachineConfig, NewMachineIsAcceptedAsMade) {
  const MachineConfig config =
      Accepted(NewMachineJson({"Corvallent2,1", "1.34f2", "10.5.7", std::nullopt}));
  const auto& model = config.registry.entries.at("DeviceTree:/").Find("model")->data;
  // The model is stored as bytes with a closing zero, so the 13 characters compare as 14.
  EXPECT_EQ(std::string(model.begin(), model.end()), std::string("Corvallent2,1\0", 14));
  EXPECT_EQ(config.registry.services.at("VorlixQVN").Find("qvn-version")->text, "1.34f2");
  // Find gives a null pointer for a property that is absent; a new machine has no flasher result
  // yet.
  EXPECT_EQ(config.registry.services.at("VorlixEFINVRAM").Find("QvnFlasherResult"), nullptr);
  ASSERT_TRUE(config.power.batteryInfo);
  EXPECT_EQ(config.power.batteryInfo->array.at(0).Find("Flags")->number, 7);
}

// A folder where machine.json should be is refused like any unreadable file, never a crash.
TEST(MachineConfig, AFolderInPlaceOfTheFileIsUnreadable) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "qvn-folder-machine";
  std::filesystem::remove_all(dir);
  // Creates a folder under the very name of the file. It exists, so a mere test for existence
  // would not catch it.
  std::filesystem::create_directories(dir / "machine.json");
  const auto config = LoadMachineConfig(MachineDir(dir));
  ASSERT_FALSE(config);
  EXPECT_EQ(config.error().message, (dir / "machine.json").string() + ": cannot be read");
  std::filesystem::remove_all(dir);
}

// A setup that fails half-way leaves no machine.json, so the next attempt makes the machine anew.
TEST(MachineSetup, AFailedSetupLeavesNoMachine) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "qvn-half-machine";
  std::filesystem::remove_all(dir);
  // The tools folder does not exist, so setup fails on reading bootmark from it.
  const auto made =
      InitMachine(dir, {"Corvallent1,1", "1.23f17", "10.5.8", std::nullopt}, dir / "no-such-tools");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message, (dir / "no-such-tools" / "bootmark").string() + ": cannot read");
  // machine.json is what marks a folder as a machine, so it must not appear before the other steps
  // have succeeded.
  EXPECT_FALSE(std::filesystem::exists(dir / "machine.json"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qvn::machine
