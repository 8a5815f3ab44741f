// SPDX-License-Identifier: MIT
// The behaviour that the in-memory fake host and the simulated host both claim, held to one set of
// cases: unit tests of the core may trust the fake only where it answers as the machine does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/platform/contract_machines.h"

namespace qvn::testing {
namespace {

constexpr std::uint32_t kPromptFlags = kAuthFlagInteractionAllowed | kAuthFlagExtendRights;
const std::string kTool = "/usr/sbin/bootmark";

// Every test runs once per machine type on a new Machine. Tests that go through rows build their
// own TypeParam machine for each row, because the settings must be complete before Host() is
// called.
template <typename Machine>
class HostContract : public ::testing::Test {
 protected:
  Machine machine;
};

// Puts the host's name in the test names, so that a failure tells which of the two broke the
// contract.
struct MachineNames {
  template <typename Machine>
  static std::string GetName(int) {
    return std::is_same_v<Machine, FakeMachine> ? "FakeHost" : "SimHost";
  }
};

using Machines = ::testing::Types<FakeMachine, SimMachine>;
TYPED_TEST_SUITE(HostContract, Machines, MachineNames);

TYPED_TEST(HostContract, RefusesAuthorizationsItDidNotGrantWithoutUsingAStatus) {
  // The order of the obtain statuses is what shows whether a refused call used one up: had the
  // call with the unknown reference taken kAuthDenied, the first real request below would get
  // kAuthSuccess.
  this->machine.SetAuthStatuses({.obtain = {kAuthDenied, kAuthSuccess}, .execute = {-60031}});
  HostServices& host = this->machine.Host();
  constexpr AuthorizationRef kUnknown = 4242;
  EXPECT_EQ(host.AuthObtainRight(kUnknown, kPromptFlags), kAuthInvalidRef);
  EXPECT_EQ(host.AuthExecuteWithPrivileges(kUnknown, kTool, {}, nullptr), kAuthInvalidRef);

  AuthorizationRef auth = kNoHandle;
  ASSERT_EQ(host.AuthCreate(auth), kAuthSuccess);
  // Creating an authorization is not enough to execute. The planned -60031 may only appear once
  // the right has been obtained, so until then the host answers with the invalid reference.
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthInvalidRef)
      << "created, but without the right";
  EXPECT_EQ(host.AuthObtainRight(auth, kPromptFlags), kAuthDenied) << "the first planned status";
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthInvalidRef)
      << "the right was denied";
  EXPECT_EQ(host.AuthObtainRight(auth, kPromptFlags), kAuthSuccess);
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {"-x"}, nullptr), -60031);

  // After the free the reference is refused like one never granted, although it held the right and
  // the last planned obtain status is a success.
  host.AuthFree(auth, true);
  EXPECT_EQ(host.AuthObtainRight(auth, kPromptFlags), kAuthInvalidRef) << "freed";
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthInvalidRef) << "freed";
}

TYPED_TEST(HostContract, StatusSequencesAreUsedOnePerCallWithTheLastRepeated) {
  struct Row {
    std::vector<std::int16_t> planned, answered;
  };
  // The last planned status answers all further calls: {0, -600, 7} gives 0, -600, 7 and 7 again.
  // With nothing planned each call succeeds with 0.
  const Row rows[] = {
      {{}, {0, 0, 0}},
      {{-600}, {-600, -600, -600}},
      {{-600, 0}, {-600, 0, 0}},
      {{0, -600, 7}, {0, -600, 7, 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.planned));
    // A new machine for each row starts its sequences from the beginning.
    TypeParam machine;
    // The same numbers serve both kinds of call. Authorization statuses have 32 bits, so they are
    // widened here and narrowed again below, which loses nothing for values that began with 16
    // bits.
    std::vector<std::int32_t> create(row.planned.begin(), row.planned.end());
    machine.SetAuthStatuses({.create = create});
    machine.SetSystemEventStatuses(row.planned);
    HostServices& host = machine.Host();
    std::vector<std::int16_t> events, creations;
    for (std::size_t call = 0; call < row.answered.size(); ++call) {
      events.push_back(host.SendSystemEvent(SystemEvent::kRestart));
      AuthorizationRef auth = kNoHandle;
      creations.push_back(static_cast<std::int16_t>(host.AuthCreate(auth)));
      // A handle is given out exactly when the status is a success.
      EXPECT_EQ(auth != kNoHandle, creations.back() == kAuthSuccess);
    }
    EXPECT_EQ(events, row.answered);
    EXPECT_EQ(creations, row.answered);
  }
}

TYPED_TEST(HostContract, RegistryAnswersNoneForWhatIsMissing) {
  this->machine.SetRegistry("Corvallent1,1", false);
  HostServices& host = this->machine.Host();
  RegistryPort port = kNoHandle;
  ASSERT_EQ(host.RegistryOpen(port), 0);
  // A missing path and a property asked of no entry give an empty answer, not an error.
  EXPECT_EQ(host.RegistryEntryAtPath(port, "DeviceTree:/missing"), kNoHandle);
  EXPECT_FALSE(host.RegistryCopyProperty(kNoHandle, "model"));

  // SetRegistry files the entry under "DeviceTree:/", so the host's own name for the root has to
  // be that same path.
  const RegistryEntry root = host.RegistryEntryAtPath(port, host.Names().deviceTreeRootPath);
  ASSERT_NE(root, kNoHandle);
  const auto model = host.RegistryCopyProperty(root, "model");
  ASSERT_TRUE(model);
  EXPECT_EQ(model->kind, kRegistryKindData);
  // The model is stored as data and not as text, so it is compared with the bytes DataString makes
  // of the same name.
  EXPECT_EQ(model->data, DataString("Corvallent1,1").data);
  EXPECT_FALSE(host.RegistryCopyProperty(root, "missing"));
  host.RegistryRelease(root);
  EXPECT_FALSE(host.RegistryCopyProperty(root, "model")) << "released";

  // Starts with a value that is not kNoHandle, to show that a failed lookup overwrites it.
  RegistryEntry service = 99;
  EXPECT_EQ(host.RegistryServiceByName("Missing", service), ServiceLookup::kNoEntry);
  EXPECT_EQ(service, kNoHandle);
  ASSERT_EQ(host.RegistryServiceByName("VorlixQVN", service), ServiceLookup::kFound);
  EXPECT_EQ(host.RegistryCopyProperty(service, "qvn-version")->text, "1.23f17");
  const std::vector<std::string> names = host.RegistryPropertyNames(service);
  EXPECT_NE(std::find(names.begin(), names.end(), "qvn-version"), names.end());
  host.RegistryRelease(service);
  // A released entry lists no names, just as a released entry above has no properties.
  EXPECT_TRUE(host.RegistryPropertyNames(service).empty()) << "released";
}

TYPED_TEST(HostContract, ServiceLookupWithoutMatchCriteriaFindsNothing) {
  // The service itself is in the registry, but the criteria to look for it cannot be made. The
  // answer is therefore kNoDictionary, which callers can tell from the kNoEntry of a service that
  // is missing.
  this->machine.SetRegistry("Corvallent1,1", true);
  RegistryEntry service = 99;
  EXPECT_EQ(this->machine.Host().RegistryServiceByName("VorlixQVN", service),
            ServiceLookup::kNoDictionary);
  EXPECT_EQ(service, kNoHandle);
}

TYPED_TEST(HostContract, LoginkeeperAnswersItsThreeScriptsAndNothingElse) {
  const std::string bundle = "/Applications/QVN Firmware Update.bnd";
  // Asks about a login item, but of another application, so it must get no answer although an item
  // QVN is listed.
  const std::string foreign = "tell application \"Mail\"\n exists login item \"QVN\"\n end tell";
  struct Row {
    const char* name;
    std::vector<std::string> items;
    bool running;
    // The scripts run in this order on one host, and each sees what the earlier ones changed. In
    // the first row the first delete answers kTrue, the second finds nothing and answers kNone,
    // and the item then no longer exists.
    std::vector<std::pair<std::string, ScriptResult>> runs;
  };
  // A question about an unlisted item answers kFalse, while kNone stands for a script that was not
  // carried out. Scripts must match to the last character: one extra newline at the end is enough
  // for kNone.
  const Row rows[] = {
      {"an item is found and deleted once",
       {"QVN"},
       true,
       {{LoginItemExistsScript("QVN"), ScriptResult::kTrue},
        {LoginItemExistsScript("QVN.bnd"), ScriptResult::kFalse},
        {LoginItemDeleteScript("QVN"), ScriptResult::kTrue},
        {LoginItemDeleteScript("QVN"), ScriptResult::kNone},
        {LoginItemExistsScript("QVN"), ScriptResult::kFalse}}},
      {"registration lists the bundle under its name less the extension",
       {},
       true,
       {{LoginItemRegisterScript(bundle), ScriptResult::kObject},
        {LoginItemExistsScript("QVN Firmware Update"), ScriptResult::kTrue},
        {LoginItemExistsScript("QVN Firmware Update.bnd"), ScriptResult::kFalse}}},
      {"quotes and backslashes in a name",
       {"a\"b\\c"},
       true,
       {{LoginItemExistsScript("a\"b\\c"), ScriptResult::kTrue},
        {LoginItemDeleteScript("a\"b\\c"), ScriptResult::kTrue}}},
      {"another application or another script",
       {"QVN"},
       true,
       {{foreign, ScriptResult::kNone},
        {"tell application \"Loginkeeper\"\n quit\n end tell", ScriptResult::kNone},
        {LoginItemExistsScript("QVN") + "\n", ScriptResult::kNone},
        {"", ScriptResult::kNone}}},
      {"a manager that is not running",
       {"QVN"},
       false,
       {{LoginItemExistsScript("QVN"), ScriptResult::kNone},
        {LoginItemRegisterScript(bundle), ScriptResult::kNone}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TypeParam machine;
    machine.SetLoginItems(row.items);
    // Has to come before Host(), which is when the simulated machine's settings are written out.
    if (!row.running) machine.StopLoginkeeper();
    HostServices& host = machine.Host();
    for (const auto& [script, result] : row.runs)
      EXPECT_EQ(host.ScriptRunner(script), result) << script;
  }
}

TYPED_TEST(HostContract, ResourcesAreTheBundlesResourceFiles) {
  this->machine.AddResource("r41.qvn");
  HostServices& host = this->machine.Host();
  EXPECT_EQ(host.ResourcePath("r41", "qvn"), host.BundlePath() + "/Contents/Resources/r41.qvn");
  // Base name and type must both fit: first the type is wrong for an existing base, then the base
  // is wrong for an existing type.
  EXPECT_FALSE(host.ResourcePath("r41", "efi"));
  EXPECT_FALSE(host.ResourcePath("r57", "qvn"));
}

TYPED_TEST(HostContract, FilesExistUntilRemovedAndRemovingNothingChangesNothing) {
  this->machine.AddFile("/usr/sbin/tool", "#!/bin/sh\n", true);
  this->machine.AddFile("/etc/note", "abc", false);
  HostServices& host = this->machine.Host();
  EXPECT_EQ(host.KindOfFile("/usr/sbin/tool"), FileKind::kExecutable);
  EXPECT_EQ(host.KindOfFile("/etc/note"), FileKind::kPresent);
  // The limit is a maximum. With 64 the whole three-byte file comes back, with 2 only its first
  // two bytes.
  EXPECT_EQ(host.ReadFileStart("/etc/note", 64), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(host.ReadFileStart("/etc/note", 2), (std::vector<std::uint8_t>{'a', 'b'}));

  host.RemoveFile("/etc/note");
  EXPECT_EQ(host.KindOfFile("/etc/note"), FileKind::kNone);
  // A file that is gone gives no value at all, which differs from the empty contents of an empty
  // file.
  EXPECT_FALSE(host.ReadFileStart("/etc/note", 64));
  // Removing the file again, or one that never existed, must pass quietly and leave the other
  // files alone.
  host.RemoveFile("/etc/note");
  host.RemoveFile("/etc/never-there");
  EXPECT_EQ(host.KindOfFile("/etc/never-there"), FileKind::kNone);
  EXPECT_EQ(host.KindOfFile("/usr/sbin/tool"), FileKind::kExecutable);
}

TYPED_TEST(HostContract, OnlyTheActiveBatteryHasADescription) {
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "battery" : "no battery");
    TypeParam machine;
    machine.SetActiveBattery(present);
    HostServices& host = machine.Host();
    const PowerSourcesSnapshot snapshot = host.CopyPowerSourcesInfo();
    const PowerSource battery = host.GetActiveBattery(snapshot);
    EXPECT_EQ(battery != kNoHandle, present);
    // Asking for the description of no battery is allowed and gives nothing, whether or not the
    // machine has one.
    EXPECT_FALSE(host.GetPowerSourceDescription(snapshot, kNoHandle));
    if (present) {
      const auto description = host.GetPowerSourceDescription(snapshot, battery);
      ASSERT_TRUE(description);
      // The test sets no capacity, so 90 is the default that both machines must share.
      EXPECT_EQ(description->Find("Current Capacity")->number, 90);
    }
    host.PowerSourcesRelease(snapshot);
  }
}

TYPED_TEST(HostContract, StandardInputWordsLeaveTheRestOfALongWord) {
  this->machine.SetStandardInput("  \n yes please\n");
  HostServices& host = this->machine.Host();
  // Leading blanks and newlines are skipped, then at most the given number of characters is taken.
  // "yes" comes as "ye" and "s", and the second read stops at the blank although it could take 8.
  // "please" likewise comes as "ple" and "ase".
  EXPECT_EQ(host.ReadStandardInputWord("", 2).text, "ye");
  EXPECT_EQ(host.ReadStandardInputWord("", 8).text, "s");
  EXPECT_EQ(host.ReadStandardInputWord("", 3).text, "ple");
  EXPECT_EQ(host.ReadStandardInputWord("", 8).text, "ase");
  // Only the newline is left, so the read meets the end of the input and gives an empty word.
  EXPECT_EQ(host.ReadStandardInputWord("", 8).text, "");
}

}  // namespace
}  // namespace qvn::testing
