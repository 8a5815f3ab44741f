// SPDX-License-Identifier: MIT
#include "machine/state_json.h"

#include <gtest/gtest.h>

#include "machine/login_item_list.h"
#include "machine/lossless_text.h"
#include "support/message_line.h"

namespace qvn::machine {
namespace {

// Covers the JSON that machine state is kept in and the text helpers around it. Documents go
// through StateJsonText and ParseStateJson, which share one nesting bound, so that what is written
// can be read again. Lossless text lets byte strings that are not UTF-8 pass through JSON, and
// login items rely on it for names and paths. The last tests check how message lines show control
// characters and shorten long texts.
std::string Nested(int depth) {
  const auto count = static_cast<std::size_t>(depth);
  return std::string(count, '[') + std::string(count, ']');
}

// The bound itself is accepted and one level more is refused. The text of 100000 opening brackets
// is also a syntax error, but is reported as too deep, which shows that parsing stops at the bound
// rather than at the end.
TEST(StateJson, RefusesDocumentsNestedBeyondTheBoundWithoutBuildingThem) {
  const struct {
    std::string text;
    std::string error;  // empty: accepted
  } rows[] = {
      {Nested(kMaxJsonDepth), ""},
      {Nested(kMaxJsonDepth + 1), "nested too deeply"},
      {"{\"a\": " + Nested(100000) + "}", "nested too deeply"},
      {Nested(100000).substr(0, 100000), "nested too deeply"},  // never closed
      {"[1,", "not valid JSON"},
  };
  for (const auto& row : rows) {
    const auto document = ParseStateJson(row.text);
    EXPECT_EQ(document.has_value(), row.error.empty()) << row.text.substr(0, 20);
    if (!document) {
      EXPECT_NE(document.error().message.find(row.error), std::string::npos)
          << document.error().message;
    }
  }
}

TEST(StateJson, WritesOnlyWhatReadsBack) {
  Json deep = Json::array();
  // The innermost array is already one level, so wrapping it kMaxJsonDepth times gives one level
  // too many.
  for (int i = 0; i < kMaxJsonDepth; ++i) deep = Json::array({deep});
  const auto tooDeep = StateJsonText(deep);
  ASSERT_FALSE(tooDeep);
  EXPECT_NE(tooDeep.error().message.find("would not read back"), std::string::npos)
      << tooDeep.error().message;
  EXPECT_FALSE(StateJsonText(Json("caf\xe9")));  // not UTF-8: refused, not thrown
  const auto text = StateJsonText(Json::array({1}));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "[\n  1\n]\n");
}

TEST(LosslessText, KeepsBytesThatAreNotUtf8AndLeavesUtf8AsItWas) {
  const struct {
    std::string bytes;
    std::string stored;  // the object as written
  } rows[] = {
      {"/A/Q.bnd", R"({"path":"/A/Q.bnd"})"},
      {"/Caf\xc3\xa9", "{\"path\":\"/Caf\xc3\xa9\"}"},
      {"/Caf\xe9", "{\"path\":\"/Caf\xef\xbf\xbd\",\"path_hex\":\"2f436166e9\"}"},
      {"\xff\xfe", "{\"path\":\"\xef\xbf\xbd\xef\xbf\xbd\",\"path_hex\":\"fffe\"}"},
  };
  // The hex copy is added only when the bytes are not valid UTF-8. For "/Caf\xe9" the readable
  // text gets U+FFFD in place of the bad byte, while 2f436166e9 keeps all five bytes for reading
  // back.
  for (const auto& row : rows) {
    Json object = Json::object();
    PutLosslessText(object, "path", row.bytes);
    EXPECT_EQ(object.dump(), row.stored);
    EXPECT_EQ(GetLosslessText(Json::parse(object.dump()), "path"), row.bytes);
  }
  // A damaged hex text falls back to the readable text; a file without it reads as before.
  EXPECT_EQ(GetLosslessText(Json::parse(R"({"path":"/x","path_hex":"2g"})"), "path"), "/x");
  EXPECT_EQ(GetLosslessText(Json::parse(R"({"path":5})"), "path"), std::nullopt);
}

// Without the hex copies StateJsonText would refuse this item, because a lone 0xe9 is not UTF-8.
TEST(LoginItemList, AnItemWithALatin1PathIsWrittenAndReadBackExactly) {
  const LoginItem item{"Caf\xe9", "/Caf\xe9/Caf\xe9.bnd"};
  const auto text = StateJsonText(Json::array({LoginItemJson(item)}));
  ASSERT_TRUE(text) << text.error().message;
  const auto read = LoginItemOf(ParseStateJson(*text)->at(0));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, item.name);
  EXPECT_EQ(read->path, item.path);
}

TEST(MessageLine, EscapesControlBytesAndElidesTheMiddleOfLongTexts) {
  // The tab stays a real tab here, while the other control bytes become visible escapes.
  EXPECT_EQ(MessageLine("a\nb\r\x01\tc"), "a\\nb\\r\\x01\tc");
  // 10010 bytes in all. "end" is a separate literal because a hex escape would take its "e" as a
  // further digit.
  const std::string longText = "start" + std::string(10000, 'x') + "\xc3\xa9" + "end";
  const std::string line = MessageLine(longText, 40);
  EXPECT_LE(line.size(), 40u);
  EXPECT_TRUE(line.starts_with("start")) << line;
  EXPECT_TRUE(line.ends_with("x\xc3\xa9"
                             "end") ||
              line.ends_with("end"))
      << line;
  EXPECT_NE(line.find(" ... "), std::string::npos);
  // Never cut inside a character.
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  // Each accent is two bytes, so ten limits in a row, odd and even, make a plain byte cut land
  // inside a character for some of them.
  for (std::size_t max = 10; max < 20; ++max)
    EXPECT_TRUE(IsValidUtf8(MessageLine(accents, max))) << max;
}

// C1 controls are recognised as the UTF-8 pairs c2 80 to c2 9f, not by the single byte. In c3 9b
// the 9b merely continues an ordinary letter, so it is kept.
TEST(MessageLine, ShowsC0DelAndC1ControlsAndKeepsEveryOtherCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } kCases[] = {
      {"bell\x07 esc\x1b[31m", "bell\\x07 esc\\x1b[31m"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\xc2\\x9b31m"},
      {"c1 \xc2\x80 to \xc2\x9f", "c1 \\xc2\\x80 to \\xc2\\x9f"},
      // U+00A0 and U+00E9 are no controls; bytes that are not UTF-8 stay as they are.
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      {"lone \x9b"
       " and \xc2",
       "lone \x9b"
       " and \xc2"},
      {"\xc3\x9b", "\xc3\x9b"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(MessageLine(c.text), c.shown) << c.shown;
    EXPECT_EQ(EscapeControlBytes(c.text, TabEscape::kEscape), c.shown) << c.shown;
    // The detector must agree with the escaper: it answers true exactly for the texts that
    // escaping changes.
    EXPECT_EQ(HoldsControlCharacter(c.text), c.text != c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace qvn::machine
