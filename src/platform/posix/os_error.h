// The wording of operating system errors for the user.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "support/result.h"

namespace vh::platform::posix {

/// "OP SUBJECT: MESSAGE" with the system's message for `err`.
inline Error osError(std::string_view op, std::string_view subject, int err) {
  std::string text(op);
  text += ' ';
  text += subject;
  text += ": ";
  text += std::strerror(err);
  return Error{std::move(text)};
}

}  // namespace vh::platform::posix
