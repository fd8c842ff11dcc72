// The command line of a Windows program, built from its arguments so that
// the program's C runtime splits it back into the same arguments.
#pragma once

#include <string>
#include <vector>

namespace vh::platform {

/// The arguments joined by spaces, each quoted as the Microsoft C runtime's
/// rules need it: an argument that is empty or holds a space, a tab or a
/// double quote is put between double quotes, a double quote inside is
/// written \", and backslashes are doubled where a double quote follows
/// them. The first argument (the program) is only put between quotes, since
/// the runtime reads it up to the next quote without escapes.
std::string windowsCommandLine(const std::vector<std::string>& argv);

}  // namespace vh::platform
