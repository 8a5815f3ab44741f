// SPDX-License-Identifier: MIT
// The header line every firmware payload begins with, "# Version: 1.23f20" and a line feed, as the
// updater checks it before an update and the flasher reads it at boot.
#pragma once

#include <cstddef>
#include <string_view>

namespace qvn {

inline constexpr std::string_view kVersionPrefix = "# Version: ";

// How much of a payload its header may take. The updater's header check reads this much and no
// more: it looks at the text after the prefix up to the first zero byte, the label takes it to the
// line feed, the version grammar a version of a few characters, and a rejected text is quoted in
// the log. A header is one short line, so 64 KiB holds any header a flasher writes many times
// over; a longer text is taken as ending here. A version that does not end within these bytes is
// no version the updater ever saw whole, and the flasher takes its header as damaged. The payload
// behind the header, hundreds of megabytes, is never held in memory.
inline constexpr std::size_t kHeaderReadLimit = 64 * 1024;

}  // namespace qvn
