// SPDX-License-Identifier: MIT
#include "tools/report/png_size.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "posix/file_text.h"

namespace qvn::tools {
namespace {

// Reads four bytes with the most significant first. The mask on the first byte keeps the sign bit
// clear, so the result fits a non-negative int: 00 00 04 00 gives 1024.
int BigEndian(const unsigned char* bytes) {
  const auto byte = [bytes](int i) { return static_cast<std::uint32_t>(bytes[i]); };
  return static_cast<int>(((byte(0) & 0x7fu) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
}

}  // namespace

std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> header{};
  const auto start =
      posix::ReadFileStart(posix::kAsNamed, file, header.size()).value_or(std::nullopt);
  // The memcpy below copies exactly 24 bytes, so a shorter file must be turned away first.
  if (!start || start->size() != header.size()) return std::nullopt;
  std::memcpy(header.data(), start->data(), header.size());
  // In a PNG the type of the first chunk stands at byte 12, after the signature and a four-byte
  // length; width and height follow at 16 and 20.
  if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0 ||
      std::memcmp(header.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  return std::make_pair(BigEndian(header.data() + 16), BigEndian(header.data() + 20));
}

}  // namespace qvn::tools
