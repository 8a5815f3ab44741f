// SPDX-License-Identifier: MIT
#include "machine/login_item_list.h"

#include "machine/lossless_text.h"

namespace qvn::machine {

// Reads and writes the login-item list at two levels: as the raw Json, which keeps keys that
// LoginItem does not know, and as LoginItem values converted through LoginItemOf. To change the
// file without losing such keys, edit the Json from ReadLoginItemList and hand it to
// WriteLoginItemList.
Result<Json> ReadLoginItemList(const posix::Root& root, const std::filesystem::path& file) {
  auto list = ReadStateJson(root, file);
  if (!list) return std::move(list).error();
  if (!*list) return Json::array();  // no list yet: no items
  if (!(*list)->is_array()) return Fail(file.string() + ": not a list of login items");
  return std::move(**list);
}

Status WriteLoginItemList(const posix::Root& root, const std::filesystem::path& file,
                          const Json& list) {
  return WriteStateJson(root, file, list);
}

Result<std::vector<LoginItem>> ReadLoginItems(const posix::Root& root,
                                              const std::filesystem::path& file) {
  const auto list = ReadLoginItemList(root, file);
  if (!list) return list.error();
  std::vector<LoginItem> items;
  for (const auto& element : *list) {
    const auto item = LoginItemOf(element);
    // One bad element fails the whole read; the items before it are not returned.
    if (!item) return Fail(file.string() + ": a login item that is not an object");
    items.push_back(*item);
  }
  return items;
}

// Builds a new element of name and path alone.
Json LoginItemJson(const LoginItem& item) {
  Json element = Json::object();
  PutLosslessText(element, "name", item.name);
  PutLosslessText(element, "path", item.path);
  return element;
}

std::optional<LoginItem> LoginItemOf(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  // A value that is not a text counts as missing.
  return LoginItem{GetLosslessText(element, "name").value_or(""),
                   GetLosslessText(element, "path").value_or("")};
}

}  // namespace qvn::machine
