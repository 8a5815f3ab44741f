// SPDX-License-Identifier: MIT
#include "machine/firmware_signature.h"

#include <sodium.h>

#include <algorithm>

#include "posix/file_chunks.h"
#include "posix/file_text.h"
#include "support/hex_text.h"

namespace qvn::machine {
namespace {

// Makes and checks a payload's signature file. Both directions feed the payload chunk by chunk
// into libsodium's multi-part signing state, so the two hash the same way: signing runs it through
// HashPayload and finishes with the secret key, checking gathers it in a PayloadHash and finishes
// with the public key found in the signature file. ParseFirmwareSignature and
// FirmwareSignatureText share the two labels, so what one writes the other reads back.
// FirmwareSignatureProblem joins the parts: it reads and parses the signature file, looks its key
// up among the trusted ones and only then compares the hash.
constexpr std::string_view kKeyLabel = "key ";
constexpr std::string_view kSignatureLabel = "signature ";

// libsodium gets these arrays as bare pointers without a length, so a size other than its own
// would make it read or write past their end.
static_assert(sizeof(FirmwareKey) == crypto_sign_PUBLICKEYBYTES);
static_assert(sizeof(SignatureBytes) == crypto_sign_BYTES);

// The text of one labelled line at the start of text, which it then leaves past the line end.
std::optional<std::string_view> TakeLine(std::string_view& text, std::string_view label) {
  const std::size_t end = text.find('\n');
  // A last line without '\n' is refused. As no label holds a '\n', a text that starts with the
  // label has its line end past it, so the subtraction below cannot wrap: "key ab\nrest" has end
  // 6, gives substr(4, 2) = "ab" and leaves "rest".
  if (end == std::string_view::npos || !text.starts_with(label)) return std::nullopt;
  const std::string_view value = text.substr(label.size(), end - label.size());
  text.remove_prefix(end + 1);
  return value;
}

// Hashes the payload through crypto_sign_update; false when it cannot be read to its end.
bool HashPayload(const posix::Root& root, const std::filesystem::path& payload,
                 crypto_sign_state& state) {
  crypto_sign_init(&state);
  // When the read fails, state holds only part of the payload and must not be used to sign.
  return static_cast<bool>(posix::ReadFileInChunks(root, payload, [&state](std::string_view chunk) {
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
  }));
}

}  // namespace

// Defined here so that the header does not need sodium.h. The destructor and the moves follow it
// because unique_ptr can delete only a complete type.
struct PayloadHash::State {
  crypto_sign_state sign;
};

PayloadHash::PayloadHash() : state_(std::make_unique<State>()) { crypto_sign_init(&state_->sign); }
PayloadHash::~PayloadHash() = default;
// The state moves with the pointer: a moved-from hash holds null, and Add or Matches on it would
// dereference that.
PayloadHash::PayloadHash(PayloadHash&&) noexcept = default;
PayloadHash& PayloadHash::operator=(PayloadHash&&) noexcept = default;

// Only the order of the bytes counts, not where they are cut: adding "ab" and "c" equals adding
// "abc".
void PayloadHash::Add(std::string_view bytes) {
  crypto_sign_update(&state_->sign, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
}

// Verifies with the key that the signature itself names, so true says nothing about trust;
// FirmwareSignatureProblem looks that key up first.
bool PayloadHash::Matches(const FirmwareSignature& signature) {
  return crypto_sign_final_verify(&state_->sign, signature.signature.data(),
                                  signature.key.data()) == 0;
}

std::optional<PayloadHash> HashPayloadFile(const posix::Root& root,
                                           const std::filesystem::path& payload) {
  PayloadHash hash;
  // A read that breaks off drops the partly fed hash, so a caller never gets the hash of a cut
  // payload.
  if (!posix::ReadFileInChunks(root, payload, [&hash](std::string_view chunk) { hash.Add(chunk); }))
    return std::nullopt;
  return hash;
}

std::optional<FirmwareKey> FirmwareKeyFromHex(std::string_view hex) {
  return HexToByteArray<sizeof(FirmwareKey)>(hex);
}

std::string FirmwareKeyHex(const FirmwareKey& key) { return BytesToHex(key.data(), key.size()); }

// The lines are taken in a fixed order, each TakeLine moving text on, so whatever is left at the
// end is surplus. A '\r' before a line end stays in the value and makes the key fail as not 64 hex
// digits.
Result<FirmwareSignature> ParseFirmwareSignature(std::string_view text) {
  const auto key = TakeLine(text, kKeyLabel);
  if (!key) return Fail("its first line is not \"key\" and a line end");
  const auto keyBytes = FirmwareKeyFromHex(*key);
  if (!keyBytes) return Fail("its key is not 64 hex digits");
  const auto bytes = TakeLine(text, kSignatureLabel);
  if (!bytes) return Fail("its second line is not \"signature\" and a line end");
  const auto signatureBytes = HexToByteArray<sizeof(SignatureBytes)>(*bytes);
  if (!signatureBytes) return Fail("its signature is not 128 hex digits");
  if (!text.empty()) return Fail("it goes on after the signature");
  return FirmwareSignature{*keyBytes, *signatureBytes};
}

std::string FirmwareSignatureText(const FirmwareSignature& signature) {
  return std::string(kKeyLabel) + FirmwareKeyHex(signature.key) + "\n" +
         std::string(kSignatureLabel) +
         BytesToHex(signature.signature.data(), signature.signature.size()) + "\n";
}

// Appends to the whole name instead of replacing its extension: r41.qvn gives r41.qvn.sig.
std::filesystem::path SignaturePathOf(const std::filesystem::path& payload) {
  return std::filesystem::path(payload.string() + std::string(kSignatureExtension));
}

std::optional<std::string> FirmwareSignatureProblem(const posix::Root& root,
                                                    const std::filesystem::path& payload,
                                                    const FirmwareKeys& trusted) {
  // The payload is read and hashed here, before the other form makes its first check.
  return FirmwareSignatureProblem(root, payload, trusted, HashPayloadFile(root, payload));
}

std::optional<std::string> FirmwareSignatureProblem(const posix::Root& root,
                                                    const std::filesystem::path& payload,
                                                    const FirmwareKeys& trusted,
                                                    std::optional<PayloadHash> read) {
  if (trusted.empty()) return "the machine trusts no firmware keys";
  const std::filesystem::path file = SignaturePathOf(payload);
  std::error_code failure;
  // symlink_status does not follow a link, so a dangling link is not reported as missing.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, failure)))
    return "the signature " + file.string() + " is missing";
  // It was there a moment ago: gone or unreadable now, it cannot be read either way.
  const auto text = posix::ReadFileStart(root, file, kMaxSignatureFileBytes + 1);
  if (!text || !*text) return "the signature " + file.string() + " cannot be read";
  // The read asked for one byte more than the limit: 513 bytes back means too long, while a file
  // of exactly 512 still passes.
  if ((*text)->size() > kMaxSignatureFileBytes)
    return "the signature " + file.string() + " is malformed: it is too long";
  const auto signature = ParseFirmwareSignature(**text);
  if (!signature)
    return "the signature " + file.string() + " is malformed: " + signature.error().message;
  if (std::find(trusted.begin(), trusted.end(), signature->key) == trusted.end())
    return "the payload is signed by a key the machine does not trust";
  // sodium_init answers 1 when the library is already set up, so only a negative value is a
  // failure.
  if (sodium_init() < 0) return "the signature cannot be checked";
  // Tested this late so that a problem with the signature file is named before an unreadable
  // payload.
  if (!read) return "the payload " + payload.string() + " cannot be read";
  if (!read->Matches(*signature)) return "the signature does not match the payload";
  return std::nullopt;
}

Result<std::string> SignFirmwareFile(const std::filesystem::path& payload,
                                     std::string_view secretKeyHex) {
  const auto secret = HexToByteArray<crypto_sign_SECRETKEYBYTES>(secretKeyHex);
  if (!secret) return Fail("the secret key is not 128 hex digits");
  if (sodium_init() < 0) return Fail("the signing library cannot start");
  FirmwareSignature signature;
  // The public key is taken out of the secret one, so the key line names the key that signs.
  if (crypto_sign_ed25519_sk_to_pk(signature.key.data(), secret->data()) != 0)
    return Fail("the secret key holds no public key");
  crypto_sign_state state;
  if (!HashPayload(posix::kAsNamed, payload, state))
    return Fail(payload.string() + ": cannot be read");
  // The length may be null because a signature has the fixed size of SignatureBytes.
  crypto_sign_final_create(&state, signature.signature.data(), nullptr, secret->data());
  return FirmwareSignatureText(signature);
}

Result<FirmwareKeyPair> NewFirmwareKeyPair() {
  if (sodium_init() < 0) return Fail("the signing library cannot start");
  FirmwareKey key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
  crypto_sign_keypair(key.data(), secret.data());
  FirmwareKeyPair pair{BytesToHex(secret.data(), secret.size()), FirmwareKeyHex(key)};
  // Unlike a plain memset, this is not optimized away for an array about to go out of scope. The
  // secret lives on as text in pair, which the caller now owns.
  sodium_memzero(secret.data(), secret.size());
  return pair;
}

}  // namespace qvn::machine
