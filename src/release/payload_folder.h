// A payload folder on disk laid into a blank patcher: how the build makes
// every patcher, and `vh-release lay`.
#pragma once

#include <string>

#include "platform/platform.h"
#include "support/result.h"

namespace vh::release {

/// Writes `out` through `fs`: the blank patcher `blank` with every file under the
/// folder `payloadDir` laid in as "data/" + its "/"-separated relative
/// path (links are not followed). `out` is written through a temporary file
/// beside it and a rename, so that it is either the whole new patcher or
/// what it was before; the result is a program (bits 0755 on POSIX).
Status layPayloadFolder(platform::FileSystem& fs, const std::string& blank,
                        const std::string& payloadDir, const std::string& out);

}  // namespace vh::release
