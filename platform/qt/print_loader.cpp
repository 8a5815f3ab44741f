// SPDX-License-Identifier: MIT
#include "platform/qt/print_loader.h"

#include <dlfcn.h>

#include "posix/gui_module.h"

namespace qvn::qt {

// Locates and loads the print module: dladdr on this function's own address names the file holding
// this code, and the module is expected in that file's folder. If the lookup fails, the bare
// module name is used.
std::filesystem::path PrintModuleBesideToolkit() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PrintModuleBesideToolkit), &info) == 0 ||
      info.dli_fname == nullptr)
    return kPrintModuleName;
  return std::filesystem::path(info.dli_fname).parent_path() / kPrintModuleName;
}

Result<PrintDocumentFunction> LoadPrintModule(const std::filesystem::path& module) {
  const auto address = posix::LoadModuleSymbol(module, kPrintSymbol);
  if (!address) return address.error();
  // The symbol carries no type, so the module's function must match PrintDocumentFunction exactly.
  return reinterpret_cast<PrintDocumentFunction>(*address);
}

}  // namespace qvn::qt
