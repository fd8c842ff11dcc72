// What the guide does with the text of an answer and of the command it
// prints, apart from any console, so that both can be checked as tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vh::release {

/// A typed or dropped answer as the path it names: the white space around
/// it trimmed, then the double or single quotes that a drop into a console
/// window or terminal puts around a path taken off, and any white space
/// they held.
std::string cleanAnswer(std::string_view line);

/// The arguments as one command to type into the shell of a system with
/// `style`: each one that holds anything but letters, digits and
/// "_-./:\+@%" quoted, in double quotes on Windows (no path holds one) and
/// in single quotes on POSIX.
std::string commandLine(platform::PathStyle style, const std::vector<std::string>& argv);

}  // namespace vh::release
