// Whether this process may change a folder's entries or a file, asked of the
// system before a run changes anything.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vh::platform::posix {

/// The refusal that an error of a creation or removal stands for.
Refusal refusalOf(int err);

/// Whether a file can be created and removed in `folder` (see
/// FileSystem::mayWriteIn).
Refusal mayWriteIn(const std::string& folder);

/// Whether the file at `path` can be removed or replaced: its folder's
/// entries may be changed and, in a folder marked sticky, the file or the
/// folder is this user's.
Refusal mayRemove(const std::string& path);

}  // namespace vh::platform::posix
