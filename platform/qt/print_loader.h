// SPDX-License-Identifier: MIT
// Finds and loads the print module, the first time the person prints.
#pragma once

#include <filesystem>
#include <string>

#include "platform/qt/print_module.h"
#include "support/result.h"

namespace qvn::qt {

// The print module in the folder of the file that holds the toolkit's code (the Qt toolkit's
// module, in the bundle).
std::filesystem::path PrintModuleBesideToolkit();

// Loads the module (the toolkit keeps the function: the module stays loaded) and answers its print
// function, or the loader's message.
Result<PrintDocumentFunction> LoadPrintModule(const std::filesystem::path& module);

}  // namespace qvn::qt
