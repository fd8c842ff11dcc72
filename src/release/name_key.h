// When a name in the original folder and one in the translated folder are
// the same file.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vh::release {

/// The form of a "/"-separated game path under which two spellings name one
/// file on a system with `style`: on Windows, where the patcher finds a file
/// whatever the letter case of its name, the path under Unicode simple case
/// folding (as the patcher's findCI compares); on POSIX the path itself.
std::string nameKey(platform::PathStyle style, std::string_view path);

}  // namespace vh::release
