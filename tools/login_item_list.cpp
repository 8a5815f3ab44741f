#include "tools/login_item_list.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::vector<LoginItem> ReadLoginItems(const MachineDir& machine) {
  std::string error;
  const auto list = machine::ReadLoginItemList(machine.loginItems(), error);
  if (!list) throw ToolError(error);
  std::vector<LoginItem> items;
  for (const auto& element : *list) {
    const auto item = machine::LoginItemOf(element);
    if (!item)
      throw ToolError(machine.loginItems().string() + ": a login item that is not an object");
    items.push_back(*item);
  }
  return items;
}

}  // namespace qvn::tools
