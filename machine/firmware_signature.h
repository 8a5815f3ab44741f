// SPDX-License-Identifier: MIT
// Signed firmware payloads. A payload's signature lies beside it (r41.qvn.sig) as two lines: the
// signer's public key and the Ed25519ph signature over the whole payload, each in hex:
//
//   key <64 hex digits>
//   signature <128 hex digits>
//
// A machine trusts the keys its firmware holds (machine.json's "firmware_keys"); a payload is
// trusted when its signature was made by one of them over exactly its bytes. The prehashed form
// lets the payload be read a chunk at a time, so a payload of any size takes the same small memory.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::machine {

using FirmwareKey = std::array<std::uint8_t, 32>;
using FirmwareKeys = std::vector<FirmwareKey>;
using SignatureBytes = std::array<std::uint8_t, 64>;

inline constexpr std::string_view kSignatureExtension = ".sig";
// A signature file is a few dozen bytes; nothing beyond this many is read.
inline constexpr std::size_t kMaxSignatureFileBytes = 512;

struct FirmwareSignature {
  FirmwareKey key{};
  SignatureBytes signature{};
};

// The key of exactly 64 hex digits (either case), or nullopt.
std::optional<FirmwareKey> FirmwareKeyFromHex(std::string_view hex);
std::string FirmwareKeyHex(const FirmwareKey& key);

// Reads a signature file's text, or says in one line what is wrong with it.
Result<FirmwareSignature> ParseFirmwareSignature(std::string_view text);
std::string FirmwareSignatureText(const FirmwareSignature& signature);

// Where the payload's signature lies: the payload's path and ".sig".
std::filesystem::path SignaturePathOf(const std::filesystem::path& payload);

// The payload's hash for its signature, fed the payload's bytes in order as they are read. A
// reader that also takes the payload's header from the same read checks the very bytes it uses:
// a payload changed between two reads is never trusted on the signature of the other one.
class PayloadHash {
 public:
  PayloadHash();
  ~PayloadHash();
  PayloadHash(PayloadHash&&) noexcept;
  PayloadHash& operator=(PayloadHash&&) noexcept;

  void Add(std::string_view bytes);
  // True when signature was made by its key over exactly the bytes added; done once.
  bool Matches(const FirmwareSignature& signature);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The payload's bytes hashed as one read from start to end, opened with root; nullopt when it
// cannot be read.
std::optional<PayloadHash> HashPayloadFile(const posix::Root& root,
                                           const std::filesystem::path& payload);

// Why the payload may not be flashed, as one line ("the signature does not match the payload");
// nullopt when its signature is sound and made by one of the trusted keys. The signature is read
// with root. read holds the payload's bytes as the caller read them (nullopt: they could not be
// read); the form without reads the payload itself, with root.
std::optional<std::string> FirmwareSignatureProblem(const posix::Root& root,
                                                    const std::filesystem::path& payload,
                                                    const FirmwareKeys& trusted,
                                                    std::optional<PayloadHash> read);
std::optional<std::string> FirmwareSignatureProblem(const posix::Root& root,
                                                    const std::filesystem::path& payload,
                                                    const FirmwareKeys& trusted);

// Signs the payload, read as named, with the secret key (libsodium's 64-byte form, as 128 hex
// digits): the signature file's text, or why it cannot be made.
Result<std::string> SignFirmwareFile(const std::filesystem::path& payload,
                                     std::string_view secretKeyHex);

// A new key pair as hex texts: the secret key (128 digits) and its public key (64 digits).
struct FirmwareKeyPair {
  std::string secretHex;
  std::string publicHex;
};
Result<FirmwareKeyPair> NewFirmwareKeyPair();

}  // namespace qvn::machine
