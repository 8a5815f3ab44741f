// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// A record with line and error stored least significant byte first.
std::vector<std::uint8_t> Record(std::uint16_t line, std::uint64_t error) {
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[0] = static_cast<std::uint8_t>(line);
  bytes[1] = static_cast<std::uint8_t>(line >> 8);
  for (int i = 0; i < 8; ++i)
    bytes[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(error >> (8 * i));
  return bytes;
}

// The caller writes out all 16 hex digits, so the expected padding doesn't depend on a second
// formatter here.
std::string ReportLine(int line, const std::string& hex) {
  return "Last QVN results error at line " + std::to_string(line) + ", result 0x" + hex +
         ".  0, 0 means it was successful.";
}

constexpr const char* kSuccess = "Last QvnUtil execution was successful!";

// One value of the property and everything that reading it should leave behind. A row whose stored
// field is empty expects the controller's earlier record to survive.
struct RecordCase {
  std::string name;
  std::optional<RegistryValue> value;  // the QvnFlasherResult property; nothing: absent
  std::vector<std::string> log;
  std::vector<DialogCode> dialogs;
  std::int32_t generalError = 0;
  std::optional<std::vector<std::uint8_t>> stored;  // fUpdaterResult afterwards; nothing: unchanged
};

TEST(LastFlashRecord, ReportsEachOutcome) {
  // A whole record with four extra bytes: the first 16 are used and stored, the rest are dropped.
  std::vector<std::uint8_t> twenty = Record(5, 0x15);
  twenty.insert(twenty.end(), {0xde, 0xad, 0xbe, 0xef});
  // Bytes 2c 01 make 0x012c, or 300. The error has its top bit set but differs from kFlashAborted,
  // so it is reported as an ordinary error and not as an interrupted update.
  std::vector<std::uint8_t> line300 = {0x2c, 0x01, 0, 0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0, 0, 0, 0x80};
  const RecordCase cases[] = {
      {"no variable", std::nullopt, {}, {}, 0, {}},
      {"success",
       Data(Record(0, 0)),
       {ReportLine(0, "0000000000000000"), kSuccess},
       {},
       0,
       Record(0, 0)},
      {"success at line 411",
       Data(Record(411, 0)),
       {ReportLine(411, "0000000000000000"), kSuccess},
       {},
       0,
       Record(411, 0)},
      {"line 411 before aborted",
       Data(Record(411, kFlashAborted)),
       {ReportLine(411, "8000000000000015")},
       {dialog::kMissingResources},
       411,
       Record(411, kFlashAborted)},
      {"aborted",
       Data(Record(12, kFlashAborted)),
       {ReportLine(12, "8000000000000015")},
       {dialog::kUpdateInterrupted},
       0,
       Record(12, kFlashAborted)},
      {"error without the top bit",
       Data(Record(12, 0x15)),
       {ReportLine(12, "0000000000000015"), "line 12 0xc"},
       {dialog::kLastFlashError},
       0,
       Record(12, 0x15)},
      {"line 300",
       Data(line300),
       {ReportLine(300, "8000000000000007"), "line 300 0x12c"},
       {dialog::kLastFlashError},
       0,
       line300},
      {"twenty bytes",
       Data(twenty),
       {ReportLine(5, "0000000000000015"), "line 5 0x5"},
       {dialog::kLastFlashError},
       0,
       Record(5, 0x15)},
      {"fifteen bytes",
       Data(std::vector<std::uint8_t>(15, 0xff)),
       {"QvnFlasherResult is 15 bytes long, too short for a result record; ignored"},
       {},
       0,
       {}},
      {"empty",
       Data({}),
       {"QvnFlasherResult is 0 bytes long, too short for a result record; ignored"},
       {},
       0,
       {}},
      {"a text", Text("0000000000000000"), {"QvnFlasherResult Not data"}, {}, 0, {}},
  };
  // Matches no row's record and is not zero, so a buffer left alone can be told from one that was
  // cleared or overwritten.
  const std::vector<std::uint8_t> before = Record(1, 2);
  for (const RecordCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    std::vector<RegistryDictionaryEntry> nvram;
    // Without a value the service still exists but has an empty dictionary. That case is silent,
    // unlike a missing service, which is logged.
    if (row.value) nvram.push_back({"QvnFlasherResult", *row.value});
    rig.host.services["VorlixEFINVRAM"] = Dictionary(nvram);
    QVNUpdaterController& c = rig.MakeLaunched();
    std::copy(before.begin(), before.end(), c.fUpdaterResult.bytes.begin());
    c.getQvnUtilResult();
    EXPECT_EQ(rig.OwnLog(), row.log);
    EXPECT_EQ(rig.DialogCodes(), row.dialogs);
    EXPECT_EQ(c.fGeneralError, row.generalError);
    // The whole buffer is compared with a 16-byte vector, so this also fixes its size.
    const std::vector<std::uint8_t> stored(c.fUpdaterResult.bytes.begin(),
                                           c.fUpdaterResult.bytes.end());
    EXPECT_EQ(stored, row.stored.value_or(before));
    // Checked for every row, so the early exits for absent, short and mistyped values must release
    // the service as well.
    EXPECT_TRUE(rig.host.openHandles.empty()) << "the service is released";
  }
}

TEST(LastFlashRecord, ServiceLookupFailuresAreLoggedOnly) {
  for (const bool matchingFails : {false, true}) {
    QvnRig rig;
    // The service is gone in both passes. When matching fails too, that message is logged instead,
    // because the lookup never gets as far as the missing entry.
    rig.host.services.erase("VorlixEFINVRAM");
    rig.host.serviceMatchingFails = matchingFails;
    QVNUpdaterController& c = rig.MakeLaunched();
    c.getQvnUtilResult();
    // The full console log is compared, so a dialog dispatch line would fail the test too.
    EXPECT_EQ(rig.host.consoleLog,
              std::vector<std::string>{matchingFails ? "RegistryServiceByName No dictionary"
                                                     : "VorlixEFINVRAM No entry"});
    EXPECT_TRUE(rig.toolkit.alerts.empty());
  }
}

}  // namespace
}  // namespace qvn::testing
