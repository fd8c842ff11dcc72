// Puts a finished payload on disk as one folder.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "release/payload_builder.h"
#include "support/result.h"

namespace vh::release {

/// Why `folder` cannot receive a payload (it exists and is not an empty
/// folder), or an empty text if it can.
std::string outputFolderProblem(const std::string& folder);

/// Writes the files through `fs` into a fresh staging folder beside `folder`
/// (its name plus ".partial") and returns that folder's path. A name may
/// hold "/" between folders; executables get the permission bits 0755. The
/// staging folder is removed when a write fails.
Result<std::string> writeStagingFolder(platform::FileSystem& fs,
                                       const std::vector<PayloadFile>& files,
                                       const std::string& folder);

/// Renames a staging folder to `folder`, which is absent or empty; the
/// staging folder is removed when that fails.
Status moveIntoPlace(platform::FileSystem& fs, const std::string& staging,
                     const std::string& folder);

/// Writes the files into a fresh folder beside `folder` and then renames it
/// to `folder`, so that a failure never leaves a half-written payload there.
Status writePayloadFolder(platform::FileSystem& fs, const std::vector<PayloadFile>& files,
                          const std::string& folder);

}  // namespace vh::release
