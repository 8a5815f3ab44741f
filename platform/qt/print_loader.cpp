#include "platform/qt/print_loader.h"

#include <dlfcn.h>

namespace qvn::qt {

std::filesystem::path PrintModuleBesideToolkit() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PrintModuleBesideToolkit), &info) == 0 ||
      info.dli_fname == nullptr)
    return kPrintModuleName;
  return std::filesystem::path(info.dli_fname).parent_path() / kPrintModuleName;
}

PrintDocumentFunction LoadPrintModule(const std::filesystem::path& module, std::string& why) {
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : module.string() + " cannot be loaded";
    return nullptr;
  }
  const auto print = reinterpret_cast<PrintDocumentFunction>(dlsym(handle, kPrintSymbol));
  if (print == nullptr) why = module.string() + ": no " + kPrintSymbol;
  return print;
}

}  // namespace qvn::qt
