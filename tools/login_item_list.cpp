#include "tools/login_item_list.h"

#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

std::string TextField(const nlohmann::ordered_json& item, const char* key) {
  const auto it = item.find(key);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<LoginItem> ReadLoginItems(const MachineDir& machine) {
  const auto document = ReadStateFile(machine.loginItems());
  if (!document) return {};
  if (!document->is_array())
    throw ToolError(machine.loginItems().string() + ": not a list of login items");
  std::vector<LoginItem> items;
  for (const auto& item : *document) {
    if (!item.is_object())
      throw ToolError(machine.loginItems().string() + ": a login item that is not an object");
    items.push_back({TextField(item, "name"), TextField(item, "path")});
  }
  return items;
}

}  // namespace qvn::tools
