// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

using namespace std::string_literals;

// Looks up properties in a fake registry, first through IsCorrectMachine, which reads the model
// from the root entry, then through GetPropertyFromPathNode directly. A failed lookup logs a line
// and shows a dialog while fGeneralError holds the reason: 46 for a missing entry, 47 for a
// missing value or one of another kind, 48 for a registry that can't be opened. The recording
// controller notes that field at the moment of the dialog, because it is back to 0 once
// IsCorrectMachine returns. The tests also check that the registry entry is released on success
// and on failure.
constexpr const char* kRoot = "DeviceTree:/";

// model and rootEntry are separate because a root entry without a model and no root entry at all
// fail with different detail codes, 47 and 46.
struct ModelCase {
  const char* name;
  std::optional<RegistryValue> model;  // absent: the root entry has no "model"
  bool rootEntry = true;
  std::int32_t openStatus = 0;
  bool answer = false;
  std::vector<ShownDialog> dialogs;
  std::vector<std::string> log;
  std::int32_t generalErrorAfter = 5;  // it holds 5 before each call
};

TEST(IsCorrectMachine, AcceptsOnlyTheSupportedModels) {
  const std::string missing =
      "The property 'model', does not exist at path 'DeviceTree:/' in the HalcyraRegistry.";
  // The model must match in full and in letter case, but the bytes may end with or without a zero
  // byte. The s suffix keeps the zero inside "Corvallent1,1\0junk"; a plain literal taken as a C
  // string would lose the part after it, and the row would test nothing. A wrong model leaves
  // fGeneralError at 5, while a failed lookup sets a detail code for the dialog and ends at 0.
  const ModelCase cases[] = {
      {"first model", DataString("Corvallent1,1"), true, 0, true, {}, {}},
      {"second model", DataString("Corvallent2,1"), true, 0, true, {}, {}},
      {"bytes without a zero byte",
       Data({'C', 'o', 'r', 'v', 'a', 'l', 'l', 'e', 'n', 't', '2', ',', '1'}),
       true,
       0,
       true,
       {},
       {}},
      {"text ends at the first zero byte",
       DataString("Corvallent1,1\0junk"s),
       true,
       0,
       true,
       {},
       {}},
      {"letter case differs",
       DataString("corvallent1,1"),
       true,
       0,
       false,
       {{dialog::kWrongModel, 5}},
       {}},
      {"one more character",
       DataString("Corvallent1,1x"),
       true,
       0,
       false,
       {{dialog::kWrongModel, 5}},
       {}},
      {"a prefix of a model",
       DataString("Corvallent1"),
       true,
       0,
       false,
       {{dialog::kWrongModel, 5}},
       {}},
      {"empty bytes", Data({}), true, 0, false, {{dialog::kWrongModel, 5}}, {}},
      {"model held as text",
       Text("Corvallent1,1"),
       true,
       0,
       false,
       {{dialog::kRegistryLookupFailed, 47}},
       {"HalcyraRegistry type mismatch error."},
       0},
      {"no model property",
       std::nullopt,
       true,
       0,
       false,
       {{dialog::kRegistryLookupFailed, 47}},
       {"RegistryCopyProperty returned a null property."},
       0},
      {"no root entry",
       std::nullopt,
       false,
       0,
       false,
       {{dialog::kRegistryLookupFailed, 46}},
       {missing},
       0},
      {"registry cannot be opened",
       DataString("Corvallent1,1"),
       true,
       5,
       false,
       {{dialog::kRegistryLookupFailed, 48}},
       {"Can't create master port"},
       0},
  };
  for (const ModelCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    rig.host.registryOpenStatus = row.openStatus;
    if (row.rootEntry) {
      // Gives the root entry an existence of its own, so that a row without a model still finds
      // the path.
      rig.host.entries[kRoot] = Dictionary({});
      if (row.model) rig.host.entries[kRoot] = Dictionary({{"model", *row.model}});
    }
    RecordingController& c = rig.Make();
    // Neither 0 nor one of the detail codes, so a field left alone can be told from one that was
    // set or reset.
    c.fGeneralError = 5;
    EXPECT_EQ(c.IsCorrectMachine(), row.answer);
    EXPECT_EQ(c.dialogs, row.dialogs);
    EXPECT_EQ(rig.host.consoleLog, row.log);
    EXPECT_EQ(c.fGeneralError, row.generalErrorAfter);
    EXPECT_TRUE(rig.host.openHandles.empty()) << "a registry entry was not released";
  }
}

// The dialog is up while the value and the entry are still held; both are given back after it.
TEST(GetPropertyFromPathNode, ShowsTheDialogBeforeReleasingTheEntry) {
  // Both rounds end in detail code 47 and differ only in the log line: a number where data is
  // asked for, or no property "p" at all.
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "value of another kind" : "no value");
    RecordingRig rig;
    rig.host.entries["P:/x"] =
        present ? Dictionary({{"p", Number(3)}}) : Dictionary({{"other", Number(3)}});
    RecordingController& c = rig.Make();
    std::optional<RegistryValue> value;
    EXPECT_FALSE(c.GetPropertyFromPathNode(value, kRegistryKindData, "p", "P:/x"));
    // The full journal in order. The 1 in the open line is the entry's handle, and the release of
    // that handle has to come last, after the dialog.
    const std::vector<std::string> expected{
        "RegistryOpen",
        "open: entry P:/x 1",
        "RegistryCopyProperty: p",
        present ? "log: HalcyraRegistry type mismatch error."
                : "log: RegistryCopyProperty returned a null property.",
        "dialog: 0 47",
        "release: 1",
    };
    EXPECT_EQ(rig.journal.lines, expected);
    EXPECT_FALSE(value) << "the mismatching value is released";
  }
}

TEST(GetPropertyFromPathNode, HandsOutAValueOfTheAskedKind) {
  RecordingRig rig;
  rig.host.entries["P:/x"] = Dictionary({{"count", Number(2)}});
  RecordingController& c = rig.Make();
  // Must still be 411 afterwards: a successful lookup neither sets nor clears the field.
  c.fGeneralError = 411;
  std::optional<RegistryValue> value;
  // Asserted, as the lines below read the value and would have nothing to read after a failure.
  ASSERT_TRUE(c.GetPropertyFromPathNode(value, kRegistryKindNumber, "count", "P:/x"));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->number, 2);
  EXPECT_EQ(c.fGeneralError, 411);
  EXPECT_TRUE(c.dialogs.empty());
  // The entry is released although the value lives on with the caller.
  EXPECT_TRUE(rig.host.openHandles.empty());
}

TEST(GetPropertyFromPathNode, NamesPropertyAndPathWhenTheEntryIsMissing) {
  RecordingRig rig;
  RecordingController& c = rig.Make();
  std::optional<RegistryValue> value;
  // The name contains "%s" on purpose: it has to reach the log unchanged, so it must not be taken
  // as a format.
  EXPECT_FALSE(c.GetPropertyFromPathNode(value, kRegistryKindString, "qvn-version %s",
                                         "Service:/Vorlix QVN"));
  EXPECT_EQ(rig.host.consoleLog,
            std::vector<std::string>{"The property 'qvn-version %s', does not exist at path "
                                     "'Service:/Vorlix QVN' in the HalcyraRegistry."});
  EXPECT_EQ(c.dialogs, (std::vector<ShownDialog>{{dialog::kRegistryLookupFailed, 46}}));
}

}  // namespace
}  // namespace qvn::testing
