// What a power cut would leave of a folder tree, told the file operations
// made in it since it was last on stable storage.
//
// The model, a pessimistic journalling file system:
// - A file's data is on disk only when its write flushed it. A write that did
//   not flush leaves the file empty: its data is lost, not its old content
//   (which the truncation took), while the file's name follows its folder.
// - A folder change (a name created, removed, or renamed onto another) is on
//   disk only once a later sync of that folder has been made. Until then each
//   folder keeps a log of its changes in their order, and a power cut keeps
//   some prefix of that log: a later change never survives an earlier one of
//   the same folder. A rename within one folder is one change.
// - Folders are independent: each keeps a prefix of its own log. A removed
//   tree logs each removal in the folder it was made in, contents first, so
//   a folder whose own removal is lost may come back with only part of what
//   it held.
// The tree as it stood when the model was made is on stable storage.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "tree.h"

namespace vh::test {

class DurableTree {
 public:
  /// Starts from the tree under `root` (a path as the operations spell it),
  /// taken to be wholly on stable storage.
  explicit DurableTree(std::string root);

  // The operations that succeeded, with the paths they were given.
  void wrote(const std::string& path, ByteView data, bool flushed);
  void madeDirs(const std::string& path);
  void removed(const std::string& path);
  void removedTree(const std::string& path);
  void renamed(const std::string& from, const std::string& to);
  void synced(const std::string& path);

  /// The tree if every folder keeps only what a sync made durable.
  Tree worstCase() const;

  /// The trees a power cut now may leave that are tested: the worst case;
  /// every folder keeping all its changes; and, for each folder in turn, each
  /// prefix of its unsynced changes while every other folder keeps none of
  /// its own, and again while every other folder keeps all of them.
  std::set<Tree> crashStates() const;

 private:
  // One name of a folder set to a node, or removed.
  using Change = std::pair<std::string, std::optional<std::size_t>>;

  struct Node {
    bool folder = false;
    std::string content;                       // a file's durable data
    std::map<std::string, std::size_t> start;  // a folder's entries at the start
    std::vector<std::vector<Change>> log;      // a folder's changes since
    std::size_t synced = 0;                    // how many of them are durable
  };

  // The path relative to the root, "/"-separated; "" for the root itself.
  std::string relative(const std::string& path) const;
  // A new node at a path.
  std::size_t add(bool folder, std::string content, const std::string& at);
  void log(const std::string& at, std::vector<Change> record);
  // The tree if each folder keeps the number of its changes given.
  Tree treeWith(const std::vector<std::size_t>& kept) const;
  void addTo(Tree& tree, const std::string& prefix, std::size_t folder,
             const std::vector<std::size_t>& kept) const;

  std::string root_;
  std::vector<Node> nodes_;                  // 0 is the root
  std::map<std::string, std::size_t> live_;  // relative path -> node, as the run sees it
};

}  // namespace vh::test
