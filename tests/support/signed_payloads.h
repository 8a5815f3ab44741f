// SPDX-License-Identifier: MIT
// The table of signed and tampered payloads that both checks (the updater's before staging, the
// flasher's before writing) are tried on: each case a payload and its signature file in a folder,
// the keys the machine trusts, and the words of why it is refused (none: it is trusted).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/firmware_signature.h"
#include "tests/support/test_files.h"

namespace qvn::testing {

struct SignedPayloadCase {
  std::string name;
  std::filesystem::path payload;
  machine::FirmwareKeys trusted;
  std::optional<std::string> refusal;  // words the problem holds; nullopt: trusted
};

// Makes every case's files in folder; the payloads are version-headed test images.
inline std::vector<SignedPayloadCase> MakeSignedPayloadCases(const std::filesystem::path& folder) {
  const auto maker = machine::NewFirmwareKeyPair().value();
  const auto stranger = machine::NewFirmwareKeyPair().value();
  const machine::FirmwareKeys trusted{*machine::FirmwareKeyFromHex(maker.publicHex)};
  const std::string body = "# Version: 1.23f20\n" + std::string(5000, '\x5a') + "payload";
  const auto make = [&](const std::string& name, const std::string& bytes,
                        const std::string& secret) {
    const std::filesystem::path payload = folder / (name + ".qvn");
    WriteFile(payload, bytes);
    WriteFile(machine::SignaturePathOf(payload),
              machine::SignFirmwareFile(payload, secret).value());
    return payload;
  };
  const auto tamper = [](const std::filesystem::path& payload, std::size_t at) {
    std::string bytes = ReadFile(payload);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    WriteFile(payload, bytes);
    return payload;
  };
  const auto mismatch = std::string("signature does not match");
  std::vector<SignedPayloadCase> cases{
      {"good", make("good", body, maker.secretHex), trusted, std::nullopt},
      {"one byte changed in the header", tamper(make("header", body, maker.secretHex), 13), trusted,
       mismatch},
      {"one byte changed in the body", tamper(make("body", body, maker.secretHex), 3000), trusted,
       mismatch},
      {"signature missing", make("missing", body, maker.secretHex), trusted, "is missing"},
      {"signature of another file", make("other", body, maker.secretHex), trusted, mismatch},
      {"signature by an unknown key", make("unknown", body, stranger.secretHex), trusted,
       "a key the machine does not trust"},
      {"truncated signature", make("truncated", body, maker.secretHex), trusted, "is malformed"},
      {"an empty key list", make("nokeys", body, maker.secretHex), {}, "trusts no firmware keys"},
  };
  std::filesystem::remove(machine::SignaturePathOf(cases[3].payload));
  const auto another = make("another", body + "x", maker.secretHex);
  std::filesystem::copy_file(machine::SignaturePathOf(another),
                             machine::SignaturePathOf(cases[4].payload),
                             std::filesystem::copy_options::overwrite_existing);
  const auto truncatedSignature = machine::SignaturePathOf(cases[6].payload);
  WriteFile(truncatedSignature, ReadFile(truncatedSignature).substr(0, 100));
  return cases;
}

}  // namespace qvn::testing
