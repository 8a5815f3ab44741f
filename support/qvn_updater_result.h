// SPDX-License-Identifier: MIT
// The 16-byte last-flash record that the flasher leaves in firmware NVRAM, as the property
// kFlasherResultProperty of the service kNvramService. Every field is stored least significant
// byte first:
//   offset 0, 2 bytes: line  (unsigned 16-bit)  the line the flasher reports with its result
//   offset 2, 2 bytes: pad   (unsigned 16-bit)  not read
//   offset 4, 4 bytes: pad2  (unsigned 32-bit)  not read
//   offset 8, 8 bytes: error (unsigned 64-bit)  the flash's status; 0 is success
// The updater reads it at launch and the machine's flasher writes it, so both take its layout, its
// named values and its meaning from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qvn {

inline constexpr const char* kNvramService = "VorlixEFINVRAM";
inline constexpr const char* kFlasherResultProperty = "QvnFlasherResult";

// The line that means missing or damaged resources.
inline constexpr std::uint16_t kResourcesLine = 411;
// The EFI status of an interrupted (aborted) flash.
inline constexpr std::uint64_t kFlashAborted = 0x8000000000000015ull;
// The EFI status of a flasher that cannot load what was staged.
inline constexpr std::uint64_t kFlashLoadError = 0x8000000000000001ull;

struct QVNUpdaterResult {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kLineOffset = 0;
  static constexpr std::size_t kLineSize = 2;
  static constexpr std::size_t kErrorOffset = 8;
  static constexpr std::size_t kErrorSize = 8;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint16_t line() const { return static_cast<std::uint16_t>(Field(kLineOffset, kLineSize)); }
  std::uint64_t error() const { return Field(kErrorOffset, kErrorSize); }

 private:
  std::uint64_t Field(std::size_t offset, std::size_t size) const {
    std::uint64_t value = 0;
    for (std::size_t i = offset + size; i-- > offset;) value = (value << 8) | bytes[i];
    return value;
  }
};

// The record of that line and error, its padding zero.
inline QVNUpdaterResult MakeFlasherRecord(std::uint16_t line, std::uint64_t error) {
  QVNUpdaterResult record;
  for (std::size_t i = 0; i < QVNUpdaterResult::kLineSize; ++i)
    record.bytes[QVNUpdaterResult::kLineOffset + i] = static_cast<std::uint8_t>(line >> (8 * i));
  for (std::size_t i = 0; i < QVNUpdaterResult::kErrorSize; ++i)
    record.bytes[QVNUpdaterResult::kErrorOffset + i] = static_cast<std::uint8_t>(error >> (8 * i));
  return record;
}

// The record in the first kSize bytes of data; nullopt when data is shorter, as a record the
// flasher did not write whole is not read. Bytes past the record are left out.
inline std::optional<QVNUpdaterResult> RecordFromData(std::span<const std::uint8_t> data) {
  if (data.size() < QVNUpdaterResult::kSize) return std::nullopt;
  QVNUpdaterResult record;
  std::copy_n(data.begin(), QVNUpdaterResult::kSize, record.bytes.begin());
  return record;
}

// What a record tells of the last flash, in this order: an error of 0 is success whatever the
// line; the resources line comes before the aborted status.
enum class LastFlashMeaning { kSuccessful, kMissingResources, kInterrupted, kFailed };

inline LastFlashMeaning MeaningOf(const QVNUpdaterResult& record) {
  if (record.error() == 0) return LastFlashMeaning::kSuccessful;
  if (record.line() == kResourcesLine) return LastFlashMeaning::kMissingResources;
  if (record.error() == kFlashAborted) return LastFlashMeaning::kInterrupted;
  return LastFlashMeaning::kFailed;
}

}  // namespace qvn
