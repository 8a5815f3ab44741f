#include "machine/lossless_text.h"

#include <charconv>

namespace qvn::machine {
namespace {

constexpr const char* kHexSuffix = "_hex";

// The bytes as one JSON text: bad UTF-8 is either replaced by U+FFFD or dropped.
std::string Dumped(const std::string& bytes, Json::error_handler_t handler) {
  return Json(bytes).dump(-1, ' ', false, handler);
}

std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

std::optional<std::string> BytesOfHex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const char* first = hex.data() + i;
    const auto [end, failure] = std::from_chars(first, first + 2, value, 16);
    if (failure != std::errc() || end != first + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  return Dumped(bytes, Json::error_handler_t::replace) ==
         Dumped(bytes, Json::error_handler_t::ignore);
}

void PutLosslessText(Json& object, const std::string& key, const std::string& bytes) {
  if (IsValidUtf8(bytes)) {
    object[key] = bytes;
    return;
  }
  object[key] = Json::parse(Dumped(bytes, Json::error_handler_t::replace));
  object[key + kHexSuffix] = HexOf(bytes);
}

std::optional<std::string> GetLosslessText(const Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  const auto hex = object.find(key + kHexSuffix);
  if (hex != object.end() && hex->is_string())
    if (auto bytes = BytesOfHex(hex->get<std::string>())) return bytes;
  const auto text = object.find(key);
  if (text == object.end() || !text->is_string()) return std::nullopt;
  return text->get<std::string>();
}

}  // namespace qvn::machine
