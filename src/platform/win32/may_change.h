// Whether this process may change a folder's entries or a file, asked of the
// system before a run changes anything.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace vh::platform::win32 {

/// The refusal that the error of an open for creation or deletion stands
/// for; `held` says whether another program holds the file, which is no
/// refusal of rights.
Refusal refusalOf(DWORD error, bool held);

/// Whether a file can be created and removed in `folder` (see
/// FileSystem::mayWriteIn).
Refusal mayWriteIn(const std::string& folder);

/// Whether the file or folder at `path` can be opened for deletion.
Refusal mayRemove(const std::string& path);

}  // namespace vh::platform::win32
