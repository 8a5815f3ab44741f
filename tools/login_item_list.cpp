/*
 * Reads the login items in file order and turns the returned errors into ToolError; one element
 * that cannot be read fails the whole list instead of being skipped.
 */
#include "tools/login_item_list.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::vector<LoginItem> ReadLoginItems(const MachineDir& machine) {
  const auto list = machine::ReadLoginItemList(machine.loginItems());
  if (!list) throw ToolError(list.error().message);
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
