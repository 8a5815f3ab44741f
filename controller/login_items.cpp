// SPDX-License-Identifier: MIT
// The relaunch login items: removed at every launch, registered at the update start.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controller/common_updater_controller.h"
#include "controller/login_item_scripts.h"

namespace qvn {
namespace {

// The last component of a path.
std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name less its last four characters, counted as UTF-8 characters so that a multi-byte
// character is never cut in half. A name of fewer than four characters has nothing sensible to cut
// and gives no candidate.
std::optional<std::string> LessLastFourCharacters(std::string_view name) {
  std::size_t end = name.size();
  for (int removed = 0; removed < 4; ++removed) {
    if (end == 0) return std::nullopt;
    --end;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u) --end;
  }
  return std::string(name.substr(0, end));
}

}  // namespace

void CommonUpdaterController::RemoveLoginItems() {
  const std::string bundlePath = host_.BundlePath();
  const std::string_view fileName = LastComponent(bundlePath);
  std::vector<std::string> candidates{std::string(fileName)};
  if (std::optional<std::string> shortened = LessLastFourCharacters(fileName))
    candidates.push_back(std::move(*shortened));
  const std::optional<BundleInfoTable> localized = host_.BundleInfo(BundleTable::kLocalized);
  if (localized && localized->displayName) candidates.push_back(*localized->displayName);

  for (const std::string& name : candidates) {
    if (host_.ScriptRunner(LoginItemExistsScript(name)) != ScriptResult::kTrue) continue;
    host_.ScriptRunner(LoginItemDeleteScript(name));
    fbRemovedAppFromLoginItems = true;
  }
}

void CommonUpdaterController::AddLoginItem() {
  const ScriptResult result = host_.ScriptRunner(LoginItemRegisterScript(host_.BundlePath()));
  Log("AddLogin item should be 0 = %d", {result == ScriptResult::kTrue ? 1 : 0});
}

}  // namespace qvn
