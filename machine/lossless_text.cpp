// SPDX-License-Identifier: MIT
#include "machine/lossless_text.h"

#include "support/hex_text.h"

namespace qvn::machine {
namespace {

// Stores arbitrary bytes in JSON, which holds only UTF-8, and gets them back unchanged.
constexpr const char* kHexSuffix = "_hex";

// The bytes as one JSON text: bad UTF-8 is either replaced by U+FFFD or dropped.
std::string Dumped(const std::string& bytes, Json::error_handler_t handler) {
  return Json(bytes).dump(-1, ' ', false, handler);
}

}  // namespace

// The two dumps differ exactly when there is a bad byte: "a\xff" gives "a" and U+FFFD with one
// handler, plain "a" with the other.
bool IsValidUtf8(const std::string& bytes) {
  return Dumped(bytes, Json::error_handler_t::replace) ==
         Dumped(bytes, Json::error_handler_t::ignore);
}

void PutLosslessText(Json& object, const std::string& key, const std::string& bytes) {
  if (IsValidUtf8(bytes)) {
    object[key] = bytes;
    return;
  }
  // The dump is a quoted, escaped JSON text, so it is parsed back into a value.
  object[key] = Json::parse(Dumped(bytes, Json::error_handler_t::replace));
  object[key + kHexSuffix] = BytesToHex(bytes);
}

std::optional<std::string> GetLosslessText(const Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  const auto hex = object.find(key + kHexSuffix);
  // A damaged hex text falls through to the readable one.
  if (hex != object.end() && hex->is_string())
    if (auto bytes = HexToBytes(hex->get<std::string>())) return bytes;
  const auto text = object.find(key);
  if (text == object.end() || !text->is_string()) return std::nullopt;
  return text->get<std::string>();
}

}  // namespace qvn::machine
