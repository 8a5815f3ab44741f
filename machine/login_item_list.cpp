#include "machine/login_item_list.h"

#include "machine/lossless_text.h"

namespace qvn::machine {

std::optional<Json> ReadLoginItemList(const std::filesystem::path& file, std::string& error) {
  auto list = ReadStateJson(file, error);
  if (!error.empty()) return std::nullopt;
  if (!list) return Json::array();  // no list yet: no items
  if (!list->is_array()) {
    error = file.string() + ": not a list of login items";
    return std::nullopt;
  }
  return list;
}

bool WriteLoginItemList(const std::filesystem::path& file, const Json& list, std::string& error) {
  return WriteStateJson(file, list, error);
}

Json LoginItemJson(const LoginItem& item) {
  Json element = Json::object();
  PutLosslessText(element, "name", item.name);
  PutLosslessText(element, "path", item.path);
  return element;
}

std::optional<LoginItem> LoginItemOf(const Json& element) {
  if (!element.is_object()) return std::nullopt;
  return LoginItem{GetLosslessText(element, "name").value_or(""),
                   GetLosslessText(element, "path").value_or("")};
}

}  // namespace qvn::machine
