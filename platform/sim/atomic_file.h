// Replacing a file so that a reader, or a crash, never sees it half written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qvn::sim {

// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over path.
// mode gives the new file's permission bits. On failure answers false with a message; the old file
// is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, unsigned mode = 0644);

// Copies the file at from over to in the same way (its permission bits set to mode).
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error, unsigned mode = 0755);

}  // namespace qvn::sim
