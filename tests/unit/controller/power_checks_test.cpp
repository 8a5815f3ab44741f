// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

// Checks the two power conditions: whether the machine is plugged in, read from bit 0 of the
// battery flags, and whether the battery holds a minimum charge. Both take their data from the
// fake host as registry values, which the rows shape with missing keys, wrong types and numbers
// beyond 32 bits. The checks answer yes when the host reports no battery, but no when battery data
// is there and can't be used. The tests also compare the log, and for the charge they check that
// the snapshot of the power sources is given back.
RegistryValue Flags(std::int64_t flags) { return Dictionary({{"Flags", Number(flags)}}); }

struct BatteryCase {
  const char* name;
  // A status other than 0 decides alone and the array is not consulted: the last row has flags of
  // 0 and still counts as plugged in.
  std::int32_t status;
  std::optional<RegistryValue> array;
  bool pluggedIn;
  std::vector<std::string> log;
};

// Other bits have no influence: 7 is 111 in binary and passes, 6 is 110 and does not. Only the
// first dictionary counts, so a second one with bit 0 set can't change the answer.
TEST(VerifyPluggedIn, TheFirstDictionarysFlagsBit0Decides) {
  // The constant is above the largest signed 32-bit number, hence the cast; the bits stay the
  // same, so the log prints 0xe00002c7 again.
  const std::int32_t noBatteryInfo = static_cast<std::int32_t>(0xe00002c7u);
  // 0x100000001 has bit 0 set, yet the answer is no: a number that does not fit 32 bits counts as
  // unreadable and is not cut down to 1.
  const std::vector<BatteryCase> cases{
      {"bit 0 set with other bits", 0, Array({Flags(7)}), true, {}},
      {"bit 0 alone", 0, Array({Flags(1)}), true, {}},
      {"negative flags with bit 0", 0, Array({Flags(-1)}), true, {}},
      {"bit 0 clear", 0, Array({Flags(6)}), false, {}},
      {"a later dictionary is not looked at", 0, Array({Flags(0), Flags(1)}), false, {}},
      {"elements before the first dictionary are skipped",
       0,
       Array({Text("x"), Number(1), Flags(1)}),
       true,
       {}},
      {"empty array", 0, Array({}), false, {}},
      {"no dictionary", 0, Array({Text("Flags"), Number(1)}), false, {}},
      {"no array", 0, std::nullopt, false, {}},
      {"a dictionary instead of an array", 0, Flags(1), false, {}},
      {"no Flags", 0, Array({Dictionary({{"Amperage", Number(1)}})}), false, {}},
      {"Flags as text", 0, Array({Dictionary({{"Flags", Text("1")}})}), false, {}},
      {"Flags beyond 32 bits", 0, Array({Flags(0x100000001)}), false, {}},
      {"machine without battery information",
       noBatteryInfo,
       std::nullopt,
       true,
       {"CopyBatteryInfo returned 0xe00002c7, 0xe00002c7 is expected if no batteryInfo"}},
      {"any failing status",
       -1,
       Array({Flags(0)}),
       true,
       {"CopyBatteryInfo returned 0xffffffff, 0xe00002c7 is expected if no batteryInfo"}},
  };
  for (const BatteryCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    rig.host.batteryInfo = BatteryInfo{row.status, row.array};
    RecordingController& c = rig.Make();
    EXPECT_EQ(c.VerifyPluggedIn(), row.pluggedIn);
    EXPECT_EQ(rig.host.consoleLog, row.log);
    EXPECT_TRUE(c.dialogs.empty());
  }
}

// Unlike a failing battery status, which counts as plugged in, a registry that does not open gives
// no. The journal holds just the attempt to open it, so nothing is read or logged afterwards.
TEST(VerifyPluggedIn, ARegistryThatCannotBeOpenedAnswersNoSilently) {
  RecordingRig rig;
  rig.host.registryOpenStatus = 1;
  RecordingController& c = rig.Make();
  EXPECT_FALSE(c.VerifyPluggedIn());
  EXPECT_EQ(rig.journal.lines, std::vector<std::string>{"RegistryOpen"});
}

struct ChargeCase {
  const char* name;
  bool battery;
  // No value means that the host has no description for the battery, which fails even a minimum of
  // 0.
  std::optional<RegistryValue> description;
  std::int32_t minimum;
  bool answer;
  std::string log;
};

// The comparison is signed and allows equality: 50 meets a minimum of 50, and -5 does not meet 0.
TEST(HasMinBatteryCharge, ComparesTheChargeAndReleasesTheSnapshot) {
  const auto capacity = [](RegistryValue value) {
    return Dictionary({{"Current Capacity", std::move(value)}});
  };
  const char* noCapacity = "No Current Capacity in power source description";
  // The row without a battery asks for 200, more than a percentage can reach, to show that the
  // minimum is not applied there. In the last row the low 32 bits of 0x100000050 are 80, which
  // would pass if the number were cut short.
  const ChargeCase cases[] = {
      {"charge equal to the minimum", true, capacity(Number(50)), 50, true, "charge=50 "},
      {"charge above", true, capacity(Number(90)), 50, true, "charge=90 "},
      {"charge below", true, capacity(Number(49)), 50, false, "charge=49 "},
      {"signed comparison", true, capacity(Number(-5)), 0, false, "charge=-5 "},
      {"no battery", false, std::nullopt, 200, true, "No battID, must be desktop"},
      {"no description", true, std::nullopt, 0, false, "No power sources description"},
      {"no charge reading", true, Dictionary({}), 0, false, noCapacity},
      {"charge as text", true, capacity(Text("90")), 0, false, noCapacity},
      {"charge beyond 32 bits", true, capacity(Number(0x100000050)), 0, false, noCapacity},
  };
  for (const ChargeCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    rig.host.activeBattery = row.battery;
    rig.host.batteryDescription = row.description;
    RecordingController& c = rig.Make();
    EXPECT_EQ(c.HasMinBatteryCharge(row.minimum), row.answer);
    EXPECT_EQ(rig.host.consoleLog, std::vector<std::string>{row.log});
    EXPECT_TRUE(rig.host.openHandles.empty()) << "the snapshot was not released";
    // One release in all rows, including those that return early without a battery, a description
    // or a reading; a second release would fail here although no handle is open.
    EXPECT_EQ(rig.journal.With("release: ").size(), 1u);
  }
}

}  // namespace
}  // namespace qvn::testing
