// Replacing a game file through a temporary file beside it.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vh {

/// The suffix of the temporary file beside a file being replaced.
inline constexpr std::string_view kTempSuffix = ".vhtmp";

/// The temporary file that replacing `path` writes first: the whole name,
/// extension included, followed by the suffix.
inline std::string temporaryPathOf(std::string_view path) {
  return std::string(path) + std::string(kTempSuffix);
}

/// Replaces the file at `path` with `content`: writes and flushes
/// "<path>.vhtmp" and renames it onto the old file (even a read-only one),
/// which the rename replaces in one step. The destination holds its old
/// content until the rename succeeds, and never partial content.
/// Errors name the temporary path ("open", "write", "close") or both paths
/// ("rename").
Status writeFile(platform::FileSystem& fs, const std::string& path, ByteView content);

}  // namespace vh
