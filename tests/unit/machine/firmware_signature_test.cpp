// SPDX-License-Identifier: MIT
#include "machine/firmware_signature.h"

#include <gtest/gtest.h>

#include "tests/support/signed_payloads.h"
#include "tests/support/temp_folder.h"

namespace qvn::machine {
namespace {

using qvn::testing::MakeSignedPayloadCases;
using qvn::testing::TempFolder;

// Checks signed firmware payloads against a list of trusted keys, using real files in a temporary
// folder. MakeSignedPayloadCases writes the payloads and gives each its trusted keys and expected
// refusal; the first case is the good one the later tests build on. FirmwareSignatureProblem
// answers nullopt for an accepted payload and otherwise one line of text with the reason. The last
// test leaves the files aside and checks the parsers of the signature text and of hex keys.
TEST(FirmwareSignatureTest, AcceptsOnlyAPayloadSignedOverItsBytesByATrustedKey) {
  const TempFolder folder("qvn-signature");
  for (const auto& c : MakeSignedPayloadCases(folder.path())) {
    const auto problem = FirmwareSignatureProblem(posix::kAsNamed, c.payload, c.trusted);
    if (!c.refusal) {
      EXPECT_EQ(problem, std::nullopt) << c.name << ": " << problem.value_or("");
      continue;
    }
    ASSERT_TRUE(problem.has_value()) << c.name;
    // A part of the message is enough, since the full text may also name paths in the temporary
    // folder.
    EXPECT_NE(problem->find(*c.refusal), std::string::npos) << c.name << ": " << *problem;
    EXPECT_EQ(problem->find('\n'), std::string::npos) << c.name;
  }
}

TEST(FirmwareSignatureTest, AnySecondTrustedKeyAcceptsAndTheSameBytesSignAlike) {
  const TempFolder folder("qvn-signature");
  const auto cases = MakeSignedPayloadCases(folder.path());
  const auto pair = NewFirmwareKeyPair().value();
  // The fresh key has not signed the file and stands first in the list, so acceptance shows that
  // the search goes on past a key that does not match.
  FirmwareKeys keys{*FirmwareKeyFromHex(pair.publicHex)};
  keys.insert(keys.end(), cases[0].trusted.begin(), cases[0].trusted.end());
  EXPECT_EQ(FirmwareSignatureProblem(posix::kAsNamed, cases[0].payload, keys), std::nullopt);
  // Signatures are deterministic: a build signs its test firmware as the one before it did.
  EXPECT_EQ(SignFirmwareFile(cases[0].payload, pair.secretHex).value(),
            SignFirmwareFile(cases[0].payload, pair.secretHex).value());
}

// The check judges the bytes its caller read, not the file as it lies when the signature is
// read: a payload changed after it was read is not trusted on the signature of its new bytes.
TEST(FirmwareSignatureTest, JudgesTheBytesItsCallerRead) {
  const TempFolder folder("qvn-signature");
  const auto cases = MakeSignedPayloadCases(folder.path());
  const auto& good = cases[0];
  EXPECT_EQ(FirmwareSignatureProblem(posix::kAsNamed, good.payload, good.trusted,
                                     HashPayloadFile(posix::kAsNamed, good.payload)),
            std::nullopt);
  // This hash is of other bytes, while the file on disk still has its good signature. If the check
  // hashed the file again, it would wrongly accept.
  PayloadHash other;
  other.Add("QVN firmware that nobody signed");
  EXPECT_EQ(FirmwareSignatureProblem(posix::kAsNamed, good.payload, good.trusted, std::move(other)),
            "the signature does not match the payload");
  // An explicit nullopt stands for a payload the caller failed to read. It is refused even though
  // the file is readable, unlike a call that leaves the argument out.
  EXPECT_EQ(FirmwareSignatureProblem(posix::kAsNamed, good.payload, good.trusted, std::nullopt),
            "the payload " + good.payload.string() + " cannot be read");
}

TEST(FirmwareSignatureTest, ASignatureFileThatIsNotAFileIsRefused) {
  const TempFolder folder("qvn-signature");
  const auto cases = MakeSignedPayloadCases(folder.path());
  const auto& good = cases[0];
  const auto signature = SignaturePathOf(good.payload);
  std::filesystem::remove(signature);
  std::filesystem::create_directory(signature);
  EXPECT_NE(FirmwareSignatureProblem(posix::kAsNamed, good.payload, good.trusted), std::nullopt);
  std::filesystem::remove(signature);
  // /dev/zero has no end, so a check that followed the link and read up to the end of the file
  // would hang instead of refusing.
  std::filesystem::create_symlink("/dev/zero", signature);
  EXPECT_NE(FirmwareSignatureProblem(posix::kAsNamed, good.payload, good.trusted), std::nullopt);
}

TEST(FirmwareSignatureTest, ReadsItsTwoLinesStrictly) {
  FirmwareSignature signature;
  signature.key.fill(0xab);
  signature.signature.fill(0x01);
  const std::string text = FirmwareSignatureText(signature);
  const auto read = ParseFirmwareSignature(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->key, signature.key);
  EXPECT_EQ(read->signature, signature.signature);
  // In turn: empty, last character missing, one newline too many, first character missing,
  // capitals in the leading word, and a "g" where a hex digit belongs.
  for (const std::string& bad :
       {std::string(), text.substr(0, text.size() - 1), text + "\n", text.substr(1),
        "KEY" + text.substr(3), text.substr(0, 10) + "g" + text.substr(11)})
    EXPECT_FALSE(ParseFirmwareSignature(bad)) << bad;
  // Capital hex digits are accepted. A key takes exactly 64 digits, two for each of its 32 bytes,
  // so 62 are refused.
  EXPECT_EQ(FirmwareKeyFromHex(std::string(64, 'A')).has_value(), true);
  EXPECT_EQ(FirmwareKeyFromHex(std::string(62, 'a')).has_value(), false);
}

}  // namespace
}  // namespace qvn::machine
