// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Plays the registry entry of the VorlixQVN service to GetCurrentVersions and follows the values
// into the controller's fields, the window's labels and the console log. The main version alone
// decides the answer; the count and the secondary versions only affect what is stored and shown.
// The properties are put into the rig's host before the call, and the journal afterwards proves
// the order of label changes and registry reads. Further tests cover the largest possible count
// and a service that cannot be found.
struct InventoryCase {
  std::string name;
  std::vector<RegistryDictionaryEntry> properties;
  // True as soon as the main version is a readable text, even one the parser refuses: "0.000" logs
  // a parsing error and still counts as read.
  bool answer;
  // Compared in full and in order. The count's line comes before any complaint about the main
  // version, which shows that the count is read first.
  std::vector<std::string> log;
  // Nothing means that no main version was read; the label must then hold an empty text.
  std::optional<std::string> current;  // fCurrentVersionString and its label
  std::optional<std::string> slave;    // the secondary label, shown; nothing: left as it was
  // A missing count property means one controller. A count that is no number, or does not fit in
  // 32 bits, ends as 0, while a negative count is kept as it is.
  std::int32_t count;
};

// A secondary version of the wrong type is logged and skipped, so the label moves on to the next
// one: with version-1 a number and version-2 "1.34f8", it shows 1.34f8. When the count promises
// secondaries but none exists, the label shows 0.000. With a count of 0 or below, the secondary
// labels stay hidden.
TEST(VersionInventory, ReadsTheMainAndSecondaryVersions) {
  // 7 characters and 120 more make 127, the longest text that is still read; the row that adds one
  // more must fail.
  const std::string v127 = "1.23f20" + std::string(120, 'x');
  std::string latin127;
  // Each letter takes two bytes in UTF-8, 254 in total, so this text passes only if the limit
  // counts Latin-1 characters and not UTF-8 bytes.
  for (int i = 0; i < 127; ++i) latin127 += "\xc3\xa9";  // 127 times U+00E9
  const InventoryCase cases[] = {
      {"one controller", {{"qvn-version", Text("1.23f20")}}, true, {}, "1.23f20", {}, 1},
      {"two controllers",
       {{"qvn-version", Text("1.23f20")},
        {"qvn-count", Number(2)},
        {"qvn-version-1", Text("1.23f17")}},
       true,
       {"qvn-count 2"},
       "1.23f20",
       "1.23f17",
       2},
      {"secondaries missing",
       {{"qvn-version", Text("1.23f20")}, {"qvn-count", Number(3)}},
       true,
       {"qvn-count 3"},
       "1.23f20",
       "0.000",
       3},
      {"first secondary not a text",
       {{"qvn-version", Text("1.23f20")},
        {"qvn-count", Number(3)},
        {"qvn-version-1", Number(5)},
        {"qvn-version-2", Text("1.34f8")}},
       true,
       {"qvn-count 3", "qvn-version-1 not a string type"},
       "1.23f20",
       "1.34f8",
       3},
      {"count as text",
       {{"qvn-version", Text("1.23f20")},
        {"qvn-count", Text("2")},
        {"qvn-version-1", Text("1.23f17")}},
       true,
       {"qvn-count Not a number"},
       "1.23f20",
       {},
       0},
      {"count zero",
       {{"qvn-version", Text("1.23f20")}, {"qvn-count", Number(0)}},
       true,
       {"qvn-count 0"},
       "1.23f20",
       {},
       0},
      {"count negative",
       {{"qvn-version", Text("1.23f20")}, {"qvn-count", Number(-2)}},
       true,
       {"qvn-count -2"},
       "1.23f20",
       {},
       -2},
      {"count beyond 32 bits",
       {{"qvn-version", Text("1.23f20")}, {"qvn-count", Number(std::int64_t{1} << 40)}},
       true,
       {"Can't get number value of qvn-count"},
       "1.23f20",
       {},
       0},
      {"reset version",
       {{"qvn-version", Text("0.000")}},
       true,
       {"Error parsing file version '0.000'.\n"},
       "0.000",
       {},
       1},
      {"main version missing",
       {{"qvn-count", Number(2)}, {"qvn-version-1", Text("1.23f17")}},
       false,
       {"qvn-count 2", "No qvn-version"},
       {},
       "1.23f17",
       2},
      {"main version not a text",
       {{"qvn-version", Data({1, 2})}},
       false,
       {"Not a string"},
       {},
       {},
       1},
      {"127 characters", {{"qvn-version", Text(v127)}}, true, {}, v127, {}, 1},
      {"128 characters",
       {{"qvn-version", Text(v127 + "x")}},
       false,
       {"Can't get string ref"},
       {},
       {},
       1},
      {"Latin-1 letters",
       {{"qvn-version", Text("1.23f20\xc3\xa9")}},
       true,
       {},
       "1.23f20\xc3\xa9",
       {},
       1},
      {"127 Latin-1 letters",
       {{"qvn-version", Text(latin127)}},
       true,
       {"Error parsing file version '" + latin127 + "'.\n"},
       latin127,
       {},
       1},
      {"beyond Latin-1",
       {{"qvn-version", Text("1.23f20\xe2\x82\xac")}},
       false,
       {"Can't get string ref"},
       {},
       {},
       1},
      {"not UTF-8",
       {{"qvn-version", Text("1.23f20\xe9")}},
       false,
       {"Can't get string ref"},
       {},
       {},
       1},
  };
  for (const InventoryCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    // Has to be in place before GetCurrentVersions runs, since the service is looked up during
    // that call.
    rig.host.services["VorlixQVN"] = Dictionary(row.properties);
    QVNUpdaterController& c = rig.Make();
    EXPECT_EQ(c.GetCurrentVersions(), row.answer);
    EXPECT_EQ(rig.host.consoleLog, row.log);
    EXPECT_EQ(c.fCurrentVersionString, row.current);
    EXPECT_EQ(rig.toolkit.currentVersion.text, row.current.value_or(""));
    EXPECT_EQ(c.fQVNCount, row.count);
    EXPECT_EQ(rig.toolkit.slaveQVNVersion.text, row.slave.value_or(""));
    // Caption and value are hidden or shown together; one without the other fails the row.
    EXPECT_EQ(rig.toolkit.slaveQVNVersionLabel.hidden, !row.slave);
    EXPECT_EQ(rig.toolkit.slaveQVNVersion.hidden, !row.slave);
    // Rows that answer false are checked too, so the early returns must give the service handle
    // back as well.
    EXPECT_TRUE(rig.host.openHandles.empty()) << "the service is released";
  }
}

// Index order is kept: version-1 comes first in the list and is the one that goes into the label,
// while version-2 is just stored.
TEST(VersionInventory, ParsesTheMainVersionAndKeepsEverySecondary) {
  QvnRig rig;
  rig.host.services["VorlixQVN"] = Dictionary({{"qvn-version", Text("1.34f8")},
                                               {"qvn-count", Number(3)},
                                               {"qvn-version-1", Text("1.34f5")},
                                               {"qvn-version-2", Text("1.34f2")}});
  QVNUpdaterController& c = rig.Make();
  // Asserted, because the parsed numbers below mean nothing if the main version was not read.
  ASSERT_TRUE(c.GetCurrentVersions());
  EXPECT_EQ(c.gCurrentMajVersion, 0x01);
  EXPECT_EQ(c.gCurrentMinVersion, 0x34);
  EXPECT_EQ(c.gCurrentBuildVersion, 0x0F);
  EXPECT_EQ(c.gCurrentReleaseVersion, 0x0008);
  EXPECT_EQ(c.fSlaveQVNVersions, (std::vector<std::string>{"1.34f5", "1.34f2"}));
  // The secondary label is filled before both are made visible, caption first.
  const auto labels = rig.journal.With("visible: ");
  EXPECT_EQ(labels, (std::vector<std::string>{"visible: fibSlaveQVNVersionLabel true",
                                              "visible: fibSlaveQVNVersion true"}));
  const auto& lines = rig.journal.lines;
  const auto filled = std::find(lines.begin(), lines.end(), "label: fibSlaveQVNVersion 1.34f5");
  const auto shown = std::find(lines.begin(), lines.end(), "visible: fibSlaveQVNVersionLabel true");
  // If the fill was never recorded, filled is the end of the journal and cannot come before shown,
  // so a missing line fails here as well.
  EXPECT_LT(filled, shown);
}

// Only the numbers "qvn-version-%d" writes, from 1 to below the count, are secondary versions;
// the largest count is read as fast as any other.
TEST(VersionInventory, TheLargestCountReadsOnlyThePropertiesThatExist) {
  QvnRig rig;
  // A count of 2147483647 allows the indexes 1 to 2147483646, so the property numbered like the
  // count itself is left out, as is index 0. The names with 09, +8 and 8x resemble an index, but
  // %d would never print them that way.
  rig.host.services["VorlixQVN"] = Dictionary({{"qvn-version", Text("1.23f17")},
                                               {"qvn-count", Number(2147483647)},
                                               {"qvn-version-2147483647", Text("beyond the count")},
                                               {"qvn-version-2147483646", Text("1.23f15")},
                                               {"qvn-version-10", Number(3)},
                                               {"qvn-version-9", Text("1.23f9")},
                                               {"qvn-version-0", Text("not a secondary")},
                                               {"qvn-version-09", Text("not the format's")},
                                               {"qvn-version-+8", Text("not the format's")},
                                               {"qvn-version-8x", Text("not the format's")}});
  QVNUpdaterController& c = rig.Make();
  ASSERT_TRUE(c.GetCurrentVersions());
  // The unusable type at index 10 is reported once, and the millions of absent indexes leave no
  // line at all.
  EXPECT_EQ(rig.host.consoleLog,
            (std::vector<std::string>{"qvn-count 2147483647", "qvn-version-10 not a string type"}));
  // Ordered by number, not by name: sorted as text, "qvn-version-2147483646" would come before
  // "qvn-version-9".
  EXPECT_EQ(c.fSlaveQVNVersions, (std::vector<std::string>{"1.23f9", "1.23f15"}));
  // The label takes the first version that could be read, here index 9, and does not insist on
  // index 1.
  EXPECT_EQ(rig.toolkit.slaveQVNVersion.text, "1.23f9");
  // The journal proves that absent indexes are not tried one by one: three names are in range, and
  // three copies are made. Index 10 is among them because its type shows only after copying.
  EXPECT_EQ(rig.journal.With("RegistryCopyProperty: qvn-version-"),
            (std::vector<std::string>{"RegistryCopyProperty: qvn-version-9",
                                      "RegistryCopyProperty: qvn-version-10",
                                      "RegistryCopyProperty: qvn-version-2147483646"}));
}

// Two ways of not finding the service, told apart by the log: the matching dictionary cannot be
// made, or it matches no entry.
TEST(VersionInventory, ServiceLookupFailures) {
  for (const bool matchingFails : {false, true}) {
    QvnRig rig;
    // Emptied in both passes, so the failing match is the one difference between them.
    rig.host.services.clear();
    rig.host.serviceMatchingFails = matchingFails;
    QVNUpdaterController& c = rig.Make();
    EXPECT_FALSE(c.GetCurrentVersions());
    EXPECT_EQ(rig.host.consoleLog,
              std::vector<std::string>{matchingFails ? "No dictionary" : "No entry"});
    // A failed lookup must not leave a version behind that a later decision could take for the
    // installed one.
    EXPECT_FALSE(c.fCurrentVersionString);
  }
}

}  // namespace
}  // namespace qvn::testing
