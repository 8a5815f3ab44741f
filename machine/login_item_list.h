// SPDX-License-Identifier: MIT
// DIR/login-items.json, the login-item manager's list: [{"name": ..., "path": ...}], in order. An
// item may hold keys of its own, which are kept. A name or path that is not UTF-8 is kept exactly
// as well (see lossless_text.h: "name_hex", "path_hex").
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/state_json.h"
#include "support/result.h"

namespace qvn::machine {

struct LoginItem {
  std::string name;
  std::string path;  // the application bundle
};

// The list as the file holds it; an empty list when there is no file. "FILE: why" when the file
// cannot be read or is not a list.
Result<Json> ReadLoginItemList(const posix::Root& root, const std::filesystem::path& file);
Status WriteLoginItemList(const posix::Root& root, const std::filesystem::path& file,
                          const Json& list);
// The list's items in order; "FILE: why" when it cannot be read or an element is not an object.
Result<std::vector<LoginItem>> ReadLoginItems(const posix::Root& root,
                                              const std::filesystem::path& file);

Json LoginItemJson(const LoginItem& item);
// nullopt when the element is not an object; a missing name or path is the empty text.
std::optional<LoginItem> LoginItemOf(const Json& element);

}  // namespace qvn::machine
