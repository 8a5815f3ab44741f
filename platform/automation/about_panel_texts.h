// What the standard about panel shows, the same in every toolkit: the application's name and the
// bundle's version.
#pragma once

#include <optional>
#include <string>

#include "platform/host_services.h"

namespace qvn {

struct AboutPanelTexts {
  std::string name;
  std::optional<std::string> version;
};

// The name is the localised table's display name, else its name, else fallbackName (the toolkit's
// own, looked-up product name); the version is the plain table's.
AboutPanelTexts AboutPanelTextsOf(HostServices& host, std::string fallbackName);

}  // namespace qvn
