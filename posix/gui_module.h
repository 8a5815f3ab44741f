// SPDX-License-Identifier: MIT
// A module that draws on a display: whether the session names one, and loading the module by its
// full path, never by a search.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace qvn::posix {

// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayNamed();

// "DISPLAY=:0, WAYLAND_DISPLAY unset": where a display was looked for.
std::string DisplayNames();

// Loads the module at its full path and answers the address of symbol in it; the module stays
// loaded. When either fails, why: the loader's message, or "MODULE: no SYMBOL".
Result<void*> LoadModuleSymbol(const std::filesystem::path& module, const char* symbol);

}  // namespace qvn::posix
