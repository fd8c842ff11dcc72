// `vh-release init`: a first release file drafted from two game folders.
#pragma once

#include <string>

#include "support/result.h"

namespace vh::release {

/// A release file for the two folders: every file whose bytes differ as an
/// in-place row; every file only in the translated folder as a derived row
/// whose source is the most similar original in the same folder, under a
/// comment that asks the team to check it; files only in the original
/// folder listed in a comment, since the patcher never deletes a game file;
/// and the links of either folder listed in a comment, never followed. A
/// file of the translated folder is the original's when the host would find
/// one by the other's name (nameKey()).
Result<std::string> draftReleaseFile(const std::string& originalDir,
                                     const std::string& translatedDir);

}  // namespace vh::release
