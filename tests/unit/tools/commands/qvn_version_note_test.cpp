// SPDX-License-Identifier: MIT
#include "tools/commands/qvn_version_note.h"

#include <gtest/gtest.h>

namespace qvn::tools {
namespace {

// What the updater reads as a version gets no note; the rest is named, "0" and "0.000" as a QVN
// without a real version that gets the reset advice.
TEST(QvnVersionNoteTest, NamesWhatTheVersionGrammarDoesNotRead) {
  enum class Note { kNone, kNotAVersion, kNoRealVersion };
  const std::pair<std::string, Note> cases[] = {
      {"1.23f17", Note::kNone},
      {"1.34f8", Note::kNone},
      {" \t12x34f1 beta", Note::kNone},
      {"1.23f100020", Note::kNone},  // the release is read by its last four digits
      {"banana", Note::kNotAVersion},
      {"1.23f", Note::kNotAVersion},
      {"1.23f 5", Note::kNotAVersion},
      {"1.23f2710", Note::kNotAVersion},  // beyond release 9999
      {"12", Note::kNotAVersion},
      {"0", Note::kNoRealVersion},
      {"0.000", Note::kNoRealVersion},
  };
  for (const auto& [version, expected] : cases) {
    const auto note = QvnVersionNote(version);
    EXPECT_EQ(note.has_value(), expected != Note::kNone) << version;
    if (!note) continue;
    EXPECT_TRUE(note->starts_with(version + ": not a QVN version")) << *note;
    EXPECT_EQ(note->find("reset") != std::string::npos, expected == Note::kNoRealVersion) << *note;
  }
}

}  // namespace
}  // namespace qvn::tools
