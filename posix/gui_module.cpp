// SPDX-License-Identifier: MIT
#include "posix/gui_module.h"

#include <dlfcn.h>

#include <cstdlib>

namespace qvn::posix {
namespace {

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY"};

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayNamed() {
  for (const char* name : kDisplayVariables)
    if (Set(name)) return true;
  return false;
}

std::string DisplayNames() {
  std::string names;
  for (const char* name : kDisplayVariables) {
    if (!names.empty()) names += ", ";
    names += name;
    names += Set(name) ? "=" + std::string(std::getenv(name)) : " unset";
  }
  return names;
}

// Lazily, as a program binds the libraries it starts with: RTLD_NOW would bind every function of
// the toolkit's whole tree of libraries (the display libraries', the fonts') before the first
// call, most of them never called. The modules themselves are linked to bind now, so a symbol
// they miss still fails the load, with the loader's message.
Result<void*> LoadModuleSymbol(const std::filesystem::path& module, const char* symbol) {
  void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    return Fail(error != nullptr ? error : module.string() + " cannot be loaded");
  }
  void* address = dlsym(handle, symbol);
  if (address == nullptr) return Fail(module.string() + ": no " + symbol);
  return address;
}

}  // namespace qvn::posix
