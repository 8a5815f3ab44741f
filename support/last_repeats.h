// SPDX-License-Identifier: MIT
// Answers planned one per call, the last one repeated once the others are used up: the statuses a
// machine gives its callers, the flasher's outcome at each boot.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace qvn {

// The entry for call number `call` (counted from 0); a value-initialised T when there are none.
template <typename T>
T LastRepeated(std::span<const T> entries, std::size_t call) {
  if (entries.empty()) return T{};
  return entries[call < entries.size() ? call : entries.size() - 1];
}

template <typename T>
class LastRepeats {
 public:
  LastRepeats() = default;
  LastRepeats(std::initializer_list<T> entries) : entries_(entries) {}
  explicit LastRepeats(std::vector<T> entries) : entries_(std::move(entries)) {}

  T At(std::size_t call) const { return LastRepeated<T>(entries_, call); }
  const std::vector<T>& entries() const { return entries_; }

 private:
  std::vector<T> entries_;
};

}  // namespace qvn
