// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/firmware/boot_target.h"

namespace qvn::tools {
namespace {

using Args = std::vector<std::string>;

// The double quotes inside the "-options" value are part of the argument itself, since no shell
// stands between to remove them. "--verbose" is the one option without a value.
const Args kUpdaterArgs{
    "-mount",   "/",          "-firmware", "/A/QvnFlasher.efi",
    "-payload", "/A/r41.qvn", "-options",  "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"",
    "--verbose"};

TEST(BootmarkArgumentsTest, ReadsTheUpdatersVectorAndRoundTripsThroughJson) {
  // The options must come out with their quotes and as one value, although the text inside has
  // spaces and words that begin with a dash.
  const BootTarget target = ParseBootmarkArguments(kUpdaterArgs).value();
  EXPECT_EQ(target.mount, "/");
  EXPECT_EQ(target.firmware, "/A/QvnFlasher.efi");
  EXPECT_EQ(target.payload, "/A/r41.qvn");
  EXPECT_EQ(target.options, "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"");
  EXPECT_TRUE(target.verbose);
  EXPECT_EQ(BootTargetFromJson(BootTargetToJson(target)), target);
}

TEST(BootmarkArgumentsTest, PathsThatAreNotUtf8RoundTripExactlyAndUtf8FilesStayAsToday) {
  BootTarget target = ParseBootmarkArguments(kUpdaterArgs).value();
  // The byte e9 alone is not valid UTF-8, which a JSON string must be. The path is therefore also
  // kept as hex, two digits a byte: "/Caf" is 2f436166, then e9, then "/r41.qvn".
  target.payload = "/Caf\xe9/r41.qvn";
  const auto document = BootTargetToJson(target);
  EXPECT_EQ(document.at("payload_hex"), "2f436166e92f7234312e71766e");
  EXPECT_FALSE(document.contains("firmware_hex"));
  // Going through text matters: dump throws on a string that is not UTF-8, so this also shows that
  // no raw byte was left in the document.
  EXPECT_EQ(BootTargetFromJson(nlohmann::ordered_json::parse(document.dump())), target);
}

TEST(BootmarkArgumentsTest, TakesOptionsInAnyOrderAndVerboseIsOptional) {
  const BootTarget target =
      ParseBootmarkArguments({"-options", "o", "-payload", "p", "-firmware", "f", "-mount", "/m"})
          .value();
  EXPECT_EQ(target, (BootTarget{"/m", "f", "p", "o", false}));
}

TEST(BootmarkArgumentsTest, RefusesWrongCommandLines) {
  // An option at the end without its value is told apart from one that is missing, and with
  // nothing given the first one named is "-mount".
  const std::pair<Args, const char*> cases[] = {
      {{}, "missing -mount"},
      {{"-mount", "/", "-firmware", "f", "-payload", "p"}, "missing -options"},
      {{"-mount", "/", "-firmware", "f", "-payload", "p", "-options"}, "-options needs a value"},
      {{"-mount", "/", "-mount", "/"}, "-mount given twice"},
      {{"-mount", "", "-firmware", "f", "-payload", "p", "-options", "o"}, "empty value"},
      {{"-mount", "/", "-firmware", "f", "-payload", "p", "-options", "o", "-x"},
       "unknown argument '-x'"},
      {{"-mount", "/", "-firmware", "f", "-payload", "p", "-options", "o", "--verbose",
        "--verbose"},
       "--verbose given twice"},
  };
  for (const auto& [args, message] : cases) {
    const auto parsed = ParseBootmarkArguments(args);
    ASSERT_FALSE(parsed) << "accepted: " << message;
    EXPECT_NE(parsed.error().message.find(message), std::string::npos) << parsed.error().message;
    // Unlike the errors of the machine command line, these are kFailed and not kUsage.
    EXPECT_EQ(parsed.error().kind, ErrorKind::kFailed);
  }
}

TEST(BootmarkArgumentsTest, ADocumentMissingAFieldIsNoBootTarget) {
  auto document = BootTargetToJson(ParseBootmarkArguments(kUpdaterArgs).value());
  document.erase("payload");
  EXPECT_EQ(BootTargetFromJson(document), std::nullopt);
  // JSON of another shape gives no target either, rather than an exception.
  EXPECT_EQ(BootTargetFromJson(nlohmann::ordered_json::array()), std::nullopt);
}

}  // namespace
}  // namespace qvn::tools
