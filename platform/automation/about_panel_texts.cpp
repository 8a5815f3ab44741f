// SPDX-License-Identifier: MIT
#include "platform/automation/about_panel_texts.h"

#include <utility>

namespace qvn {

AboutPanelTexts AboutPanelTextsOf(HostServices& host, std::string fallbackName) {
  const auto localized = host.BundleInfo(BundleTable::kLocalized);
  const auto plain = host.BundleInfo(BundleTable::kPlain);
  AboutPanelTexts texts{std::move(fallbackName), std::nullopt};
  if (plain) {
    texts.version = plain->version;
    texts.copyright = plain->copyright;
    texts.supportSite = plain->supportSite;
  }
  // The display name is tried before the name. The plain table's own names are not consulted, so a
  // bundle without localised names shows fallbackName.
  if (localized && localized->displayName)
    texts.name = *localized->displayName;
  else if (localized && localized->name)
    texts.name = *localized->name;
  return texts;
}

}  // namespace qvn
