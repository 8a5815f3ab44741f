// SPDX-License-Identifier: MIT
// What the standard about panel shows, the same in every toolkit: the application's name, the
// bundle's version, and its copyright line and support site where it has them.
#pragma once

#include <optional>
#include <string>

#include "platform/host_services.h"

namespace qvn {

struct AboutPanelTexts {
  std::string name;
  std::optional<std::string> version;
  std::optional<std::string> copyright{};
  std::optional<std::string> supportSite{};
};

// The name is the localised table's display name, else its name, else fallbackName (the toolkit's
// own, looked-up product name); the rest is the plain table's.
AboutPanelTexts AboutPanelTextsOf(HostServices& host, std::string fallbackName);

}  // namespace qvn
