/*
 * Takes the path from the target of the /proc/self/exe link, so it works only where a Linux-style
 * /proc is mounted.
 */
#include "machine/own_executable.h"

#include <system_error>

namespace qvn::machine {

std::optional<std::filesystem::path> OwnExecutable(std::string& error) {
  std::error_code failure;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the running executable: " + failure.message();
    return std::nullopt;
  }
  return executable;
}

}  // namespace qvn::machine
