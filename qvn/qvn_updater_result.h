// The 16-byte last-flash record that the flasher leaves in firmware NVRAM. Every field is stored
// least significant byte first:
//   offset 0, 2 bytes: line  (unsigned 16-bit)  the line the flasher reports with its result
//   offset 2, 2 bytes: pad   (unsigned 16-bit)  not read
//   offset 4, 4 bytes: pad2  (unsigned 32-bit)  not read
//   offset 8, 8 bytes: error (unsigned 64-bit)  the flash's status; 0 is success
#pragma once

#include <array>
#include <cstdint>

namespace qvn {

struct QVNUpdaterResult {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kLineOffset = 0;
  static constexpr std::size_t kErrorOffset = 8;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint16_t line() const {
    return static_cast<std::uint16_t>(bytes[kLineOffset] | (bytes[kLineOffset + 1] << 8));
  }
  std::uint64_t error() const {
    std::uint64_t value = 0;
    for (std::size_t i = kSize; i-- > kErrorOffset;) value = (value << 8) | bytes[i];
    return value;
  }
};

// The EFI status of an aborted flash.
inline constexpr std::uint64_t kEfiAborted = 0x8000000000000015ull;

}  // namespace qvn
