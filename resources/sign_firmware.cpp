// SPDX-License-Identifier: MIT
// Signs a firmware payload, or makes a new signing key pair.
//
// Usage: qvn-sign-firmware SECRET_KEY_FILE PAYLOAD SIGNATURE_OUT
//        qvn-sign-firmware --new-key-pair SECRET_OUT PUBLIC_OUT
//
// The build signs the bundle's test firmware with the test key in resources/test-keys/; the
// signature is deterministic, so every build makes the same signature files. The second form makes
// other keys, for machines and tests that must not trust the test key. Outputs are replaced
// atomically.
#include <iostream>
#include <string>
#include <string_view>

#include "machine/firmware_signature.h"
#include "posix/atomic_file.h"
#include "posix/file_text.h"

namespace {

int Failed(const std::string& what) {
  std::cerr << "qvn-sign-firmware: " << what << '\n';
  return 1;
}

int Written(const qvn::Status& status) { return status ? 0 : Failed(status.error().message); }

int NewKeyPair(const std::string& secretOut, const std::string& publicOut) {
  const auto pair = qvn::machine::NewFirmwareKeyPair();
  if (!pair) return Failed(pair.error().message);
  if (const int failed = Written(
          qvn::posix::WriteFileAtomically(qvn::posix::kAsNamed, secretOut, pair->secretHex + "\n")))
    return failed;
  return Written(
      qvn::posix::WriteFileAtomically(qvn::posix::kAsNamed, publicOut, pair->publicHex + "\n"));
}

int Sign(const std::string& secretFile, const std::string& payload, const std::string& out) {
  const auto text = qvn::posix::ReadFileStart(qvn::posix::kAsNamed, secretFile, 4096);
  if (!text || !*text) return Failed(secretFile + ": cannot be read");
  std::string_view secret = **text;
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
    secret.remove_suffix(1);
  const auto signature = qvn::machine::SignFirmwareFile(payload, secret);
  if (!signature) return Failed(signature.error().message);
  return Written(qvn::posix::WriteFileAtomically(qvn::posix::kAsNamed, out, *signature));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--new-key-pair")
    return NewKeyPair(argv[2], argv[3]);
  if (argc == 4 && !std::string_view(argv[1]).starts_with("--"))
    return Sign(argv[1], argv[2], argv[3]);
  std::cerr << "usage: qvn-sign-firmware SECRET_KEY_FILE PAYLOAD SIGNATURE_OUT\n"
               "       qvn-sign-firmware --new-key-pair SECRET_OUT PUBLIC_OUT\n";
  return 2;
}
