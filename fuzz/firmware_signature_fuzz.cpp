// SPDX-License-Identifier: MIT
// The signature file beside a firmware payload, as the updater's host and the flasher read it.
#include "fuzz/fuzz_target.h"
#include "machine/firmware_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvn::fuzz::AsText(data, size);
  const auto signature = qvn::machine::ParseFirmwareSignature(text);
  if (!signature) {
    FUZZ_CHECK(!signature.error().message.empty());
    FUZZ_CHECK(signature.error().message.find('\n') == std::string::npos);
    return 0;
  }
  // A file that reads is exactly the two lines it stands for, in lower or upper case hex.
  const std::string written = qvn::machine::FirmwareSignatureText(*signature);
  FUZZ_CHECK(written.size() == text.size());
  const auto reread = qvn::machine::ParseFirmwareSignature(written);
  FUZZ_CHECK(reread && reread->key == signature->key && reread->signature == signature->signature);
  return 0;
}
