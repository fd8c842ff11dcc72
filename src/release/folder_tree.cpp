/*
 * Walks a folder tree into one sorted list of relative paths, on which copying, comparing and
 * adding up sizes are all based. The recursion marks folders with a trailing slash, and the sort
 * then puts each folder before its contents and gives the order that the set comparison needs. The
 * first error stops the work and is passed up, except in treeSize, which turns it into zero.
 */
#include "release/folder_tree.h"

#include <algorithm>
#include <iterator>

#include "platform/path.h"

namespace vh::release {

using platform::EntryKind;

namespace {

// Adds the entries of the folder `rel` (relative to `root`, "" for the root
// itself, else ending in "/") and of its folders.
Status addEntries(const std::string& root, const std::string& rel, std::vector<TreeEntry>& out) {
  auto entries = platform::listEntries(platform::joinPath(root, rel));
  if (!entries && rel.empty()) {
    return Error{"list " + root + ": " + systemMessage(entries.error(), root)};
  }
  if (!entries) return entries.error();
  for (const platform::DirEntry& e : *entries) {
    const std::string path = rel + e.name;
    if (e.kind != EntryKind::Folder) {
      out.push_back({path, e.kind, e.size});
      continue;
    }
    // The slash ends the folder's own path and serves as the prefix for its entries: "a/" holds
    // "a/b".
    out.push_back({path + '/', e.kind, 0});
    if (Status ok = addEntries(root, path + '/', out); !ok) return ok;
  }
  return {};
}

// The paths of the files and folders, the entries the patcher may change.
std::vector<std::string> filesAndFolders(const std::vector<TreeEntry>& entries) {
  std::vector<std::string> paths;
  for (const TreeEntry& e : entries) {
    if (e.kind == EntryKind::File || e.kind == EntryKind::Folder) paths.push_back(e.path);
  }
  return paths;
}

}  // namespace

std::string systemMessage(const Error& error, const std::string& path) {
  const std::string subject = " " + path + ": ";
  const std::size_t at = error.text.find(subject);
  // The path must follow the first word directly. For path "b", "open b: denied" has both finds at
  // 4 and gives "denied"; "copy a b: denied" has them at 6 and 4 and stays whole.
  if (at == std::string::npos || error.text.find(' ') != at) return error.text;
  return error.text.substr(at + subject.size());
}

Result<std::vector<TreeEntry>> listTree(const std::string& root) {
  std::vector<TreeEntry> entries;
  if (Status ok = addEntries(root, "", entries); !ok) return ok.error();
  std::sort(entries.begin(), entries.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
  return entries;
}

std::vector<std::string> pathsOfKind(const std::vector<TreeEntry>& entries, EntryKind kind) {
  std::vector<std::string> paths;
  for (const TreeEntry& e : entries) {
    if (e.kind == kind) paths.push_back(e.path);
  }
  return paths;
}

Status copyTree(const std::string& from, const std::string& to) {
  auto entries = listTree(from);
  if (!entries) return entries.error();
  platform::FileSystem& fs = platform::realFileSystem();
  // Made even when the list is empty, so an empty folder is copied too. A failure later on leaves
  // what was copied so far in place.
  if (Status ok = fs.makeDirs(to); !ok) return ok;
  // Sorted by path, a folder comes before everything in it.
  for (const TreeEntry& e : *entries) {
    if (e.kind == EntryKind::Folder) {
      if (Status ok = fs.makeDirs(platform::joinPath(to, e.path)); !ok) return ok;
    } else if (e.kind == EntryKind::File) {
      if (Status ok =
              platform::copyFile(platform::joinPath(from, e.path), platform::joinPath(to, e.path));
          !ok)
        return ok;
    }
  }
  return {};
}

Result<std::string> treeDifference(const std::string& expected, const std::string& actual) {
  auto wantEntries = listTree(expected);
  if (!wantEntries) return wantEntries.error();
  auto haveEntries = listTree(actual);
  if (!haveEntries) return haveEntries.error();
  // Links are dropped here, so a link standing where a file is expected counts as that file
  // missing. A folder in a file's place does too, since "x/" is not "x".
  const std::vector<std::string> want = filesAndFolders(*wantEntries);
  const std::vector<std::string> have = filesAndFolders(*haveEntries);
  std::vector<std::string> missing, added;
  std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                      std::back_inserter(missing));
  if (!missing.empty()) return missing.front() + " is missing";
  std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                      std::back_inserter(added));
  if (!added.empty()) return added.front() + " was added";
  // Both lists are equal by now, so each path names the same kind of entry on both sides and only
  // contents are left to compare.
  for (const std::string& rel : want) {
    if (rel.back() == '/') continue;
    auto same = platform::sameFileContent(platform::joinPath(expected, rel),
                                          platform::joinPath(actual, rel));
    if (!same) return same.error();
    if (!*same) return rel + " differs";
  }
  return std::string();
}

std::uint64_t treeSize(const std::string& root) {
  std::uint64_t total = 0;
  // A folder that can't be listed anywhere in the tree makes the result 0, not a partial sum.
  if (auto entries = listTree(root)) {
    for (const TreeEntry& e : *entries) total += e.size;
  }
  return total;
}

}  // namespace vh::release
