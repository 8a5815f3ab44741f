// SPDX-License-Identifier: MIT
#include "support/result.h"

#include <cstring>

namespace qvn {

// Builds a kFailed error whose line pairs the caller's words with strerror's text.
Error FromErrno(std::string_view what, int code) {
  return Error{ErrorKind::kFailed, std::string(what) + ": " + std::strerror(code), code};
}

}  // namespace qvn
