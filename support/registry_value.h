// SPDX-License-Identifier: MIT
// A typed value of the machine's registry, as the host hands it out and the machine file stores it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvn {

// Kinds of registry values, as the registry identifies them.
enum RegistryValueKind : std::uint32_t {
  kRegistryKindData = 1,        // byte string
  kRegistryKindString = 2,      // text
  kRegistryKindNumber = 3,      // integer
  kRegistryKindBoolean = 4,     // boolean
  kRegistryKindDictionary = 5,  // named values
  kRegistryKindArray = 6,       // ordered values
};

struct RegistryDictionaryEntry;

// A typed registry value. The caller owns what the host hands out; dropping it releases it.
struct RegistryValue {
  RegistryValueKind kind = kRegistryKindData;
  std::vector<std::uint8_t> data;                   // kRegistryKindData
  std::string text;                                 // kRegistryKindString
  std::int64_t number = 0;                          // kRegistryKindNumber
  bool boolean = false;                             // kRegistryKindBoolean
  std::vector<RegistryValue> array;                 // kRegistryKindArray
  std::vector<RegistryDictionaryEntry> dictionary;  // kRegistryKindDictionary, in stored order

  // The value stored under key in a dictionary, or nullptr (also for values of other kinds).
  const RegistryValue* Find(std::string_view key) const;
};

struct RegistryDictionaryEntry {
  std::string key;
  RegistryValue value;
};

inline const RegistryValue* RegistryValue::Find(std::string_view key) const {
  for (const auto& entry : dictionary)
    if (entry.key == key) return &entry.value;
  return nullptr;
}

}  // namespace qvn
