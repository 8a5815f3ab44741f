// SPDX-License-Identifier: MIT
// Texts of the machine's state files that hold bytes from outside, paths above all: on Linux a path
// is any bytes, JSON texts are UTF-8. A text that is valid UTF-8 is stored as it is under its key;
// one that is not is stored readable under its key (bad bytes replaced by U+FFFD) and exactly, in
// hex, under KEY_hex ("path_hex"). Readers take KEY_hex over KEY when it is there.
#pragma once

#include <optional>
#include <string>

#include "machine/state_json.h"

namespace qvn::machine {

bool IsValidUtf8(const std::string& bytes);

// Sets object[key] (and object[key + "_hex"] when the bytes are not UTF-8).
void PutLosslessText(Json& object, const std::string& key, const std::string& bytes);

// The bytes stored under key: KEY_hex when it is a hex text, else KEY when it is a text.
std::optional<std::string> GetLosslessText(const Json& object, const std::string& key);

}  // namespace qvn::machine
