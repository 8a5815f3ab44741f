#include "machine/machine_directory.h"

namespace qvn::machine {

std::string FlashRecordMeaning(std::uint16_t line, std::uint64_t error) {
  if (error == 0) return "successful";
  if (line == kResourcesLine) return "missing or damaged resources";
  if (error == kFlashAborted) return "interrupted";
  return "failed";
}

std::filesystem::path UnderRoot(const std::filesystem::path& dir, const std::string& systemPath) {
  return dir / kRootDirName / std::filesystem::path(systemPath).relative_path();
}

}  // namespace qvn::machine
