// Whole game folders: listing, copying and comparing them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace vh::release {

/// Every entry under `root` as a "/"-separated relative path, sorted;
/// folders end with "/". Links are listed, never followed.
Result<std::vector<std::string>> listTree(const std::filesystem::path& root);

/// Copies the folder `from` with everything in it to `to`, which must not
/// exist.
Status copyTree(const std::filesystem::path& from, const std::filesystem::path& to);

/// Whether two regular files hold the same bytes.
Result<bool> sameContent(const std::filesystem::path& a, const std::filesystem::path& b);

/// The first way in which the folder `actual` differs from `expected`
/// ("X is missing", "X was added", "X differs"), or an empty text when both
/// hold the same entries with the same bytes.
Result<std::string> treeDifference(const std::filesystem::path& expected,
                                   const std::filesystem::path& actual);

}  // namespace vh::release
