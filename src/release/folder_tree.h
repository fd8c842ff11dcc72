// Whole game folders: listing, copying and comparing them. Links are never
// followed: a link is listed as one, never copied and never compared, since
// the patcher never patches one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/result.h"

namespace vh::release {

/// One entry under a folder.
struct TreeEntry {
  std::string path;  ///< relative, "/"-separated; a folder's ends with "/"
  platform::EntryKind kind = platform::EntryKind::Other;
  std::uint64_t size = 0;  ///< a file's bytes
};

/// Every entry under `root`, sorted by path; links and what they name are
/// not entered. A root that can't be listed is "list ROOT: MESSAGE".
Result<std::vector<TreeEntry>> listTree(const std::string& root);

/// The system's message in a platform error about `path` ("OP PATH:
/// MESSAGE"), or the whole text when it is about something else.
std::string systemMessage(const Error& error, const std::string& path);

/// The paths of the entries of one kind, in the entries' order.
std::vector<std::string> pathsOfKind(const std::vector<TreeEntry>& entries,
                                     platform::EntryKind kind);

/// Copies the folder `from` with its files and folders to `to`, which must
/// not exist. Links are left out.
Status copyTree(const std::string& from, const std::string& to);

/// The first way in which the folder `actual` differs from `expected` in
/// its files and folders ("X is missing", "X was added", "X differs"), or an
/// empty text when both hold the same ones with the same bytes.
Result<std::string> treeDifference(const std::string& expected, const std::string& actual);

/// The bytes of every file under `root`.
std::uint64_t treeSize(const std::string& root);

}  // namespace vh::release
