/*
 * Records successful file operations as changes in per-folder logs and rebuilds from them the
 * trees a power cut could leave. Each file or folder is a node with a fixed index, and live_ maps
 * the paths as they are now to those indexes. The operations update live_ and append to the log of
 * the folder concerned, while a sync marks that folder's log as durable up to its present end. To
 * build a tree, treeWith takes a number of log records for each node and addTo replays them from
 * the root down. Nodes are never discarded, because a lost removal can bring one back.
 */
#include "durable_tree.h"

#include <algorithm>

namespace vh::test {
namespace {

// "game/VH.EXE" gives "game"; a name without a slash gives "", the key of the root in live_.
std::string parentOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is returned.
std::string nameOf(const std::string& relative) { return relative.substr(relative.rfind('/') + 1); }

// Whether `path` is `top` or lies under it.
bool within(const std::string& path, const std::string& top) {
  // The added slash keeps "game2/a" from counting as part of "game".
  return path == top || path.rfind(top + "/", 0) == 0;
}

std::string slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

DurableTree::DurableTree(std::string root) : root_(slashed(std::move(root))) {
  // The root must be added first: treeWith starts at node 0.
  add(true, "", "");
  // A folder's entry sorts before everything under it.
  for (const auto& [name, content] : readTree(root_)) {
    const bool folder = name.back() == '/';
    const std::string path = folder ? name.substr(0, name.size() - 1) : name;
    const std::size_t id = add(folder, content, path);
    // Goes into `start` and not into the log, so no power cut can undo it.
    nodes_[live_.at(parentOf(path))].start[nameOf(path)] = id;
  }
}

// Expects the root or a path under it; the 1 skips the slash between the root and the rest.
std::string DurableTree::relative(const std::string& path) const {
  const std::string clean = slashed(path);
  if (clean == root_) return "";
  return clean.substr(root_.size() + 1);
}

std::size_t DurableTree::add(bool folder, std::string content, const std::string& at) {
  Node& node = nodes_.emplace_back();
  node.folder = folder;
  node.content = std::move(content);
  live_[at] = nodes_.size() - 1;
  return nodes_.size() - 1;
}

// The changes in one record survive or vanish together. The folder must still be in live_, or at()
// throws.
void DurableTree::log(const std::string& at, std::vector<Change> record) {
  nodes_[live_.at(at)].log.push_back(std::move(record));
}

void DurableTree::wrote(const std::string& path, ByteView data, bool flushed) {
  const std::string at = relative(path);
  const std::string content = flushed ? std::string(asText(data)) : std::string();
  if (auto it = live_.find(at); it != live_.end()) {
    // The name already exists, so its folder has no change to log. The new content shows in every
    // state that holds this node, even under an earlier name.
    nodes_[it->second].content = content;
    return;
  }
  const std::size_t id = add(false, content, at);
  log(parentOf(at), {{nameOf(at), id}});
}

void DurableTree::madeDirs(const std::string& path) {
  const std::string at = relative(path);
  for (std::size_t end = 0; end != std::string::npos;) {
    // For "a/b/c" the passes see "a", "a/b" and "a/b/c", so a parent is in live_ before its child
    // is logged.
    end = at.find('/', end + 1);
    const std::string folder = at.substr(0, end);
    if (live_.count(folder) != 0) continue;
    const std::size_t id = add(true, "", folder);
    log(parentOf(folder), {{nameOf(folder), id}});
  }
}

void DurableTree::removed(const std::string& path) {
  const std::string at = relative(path);
  if (live_.erase(at) == 0) return;
  log(parentOf(at), {{nameOf(at), std::nullopt}});
}

void DurableTree::removedTree(const std::string& path) {
  const std::string top = relative(path);
  std::vector<std::string> gone;
  for (const auto& [at, id] : live_) {
    // Collected first, since erasing inside this loop would invalidate its iterator.
    if (within(at, top)) gone.push_back(at);
  }
  // Contents before their folder: a path sorts after its folder's.
  for (auto at = gone.rbegin(); at != gone.rend(); ++at) {
    live_.erase(*at);
    log(parentOf(*at), {{nameOf(*at), std::nullopt}});
  }
}

void DurableTree::renamed(const std::string& from, const std::string& to) {
  const std::string source = relative(from);
  const std::string target = relative(to);
  const std::size_t id = live_.at(source);
  if (parentOf(source) == parentOf(target)) {
    log(parentOf(source), {{nameOf(source), std::nullopt}, {nameOf(target), id}});
  } else {
    // Two logs are cut independently, so a power cut between folders may leave the file under both
    // names or under neither.
    log(parentOf(source), {{nameOf(source), std::nullopt}});
    log(parentOf(target), {{nameOf(target), id}});
  }
  // Whatever the target held must go first, because merge keeps an existing key and would leave
  // the moved node out.
  std::erase_if(live_, [&](const auto& item) { return within(item.first, target); });
  std::map<std::string, std::size_t> moved;
  std::erase_if(live_, [&](const auto& item) {
    if (!within(item.first, source)) return false;
    // Moving "old" to "new" turns "old/a" into "new/a". The nodes keep their indexes, so the logs
    // inside the folder stay valid.
    moved[target + item.first.substr(source.size())] = item.second;
    return true;
  });
  live_.merge(moved);
}

void DurableTree::synced(const std::string& path) {
  if (auto it = live_.find(relative(path)); it != live_.end()) {
    // Covers this folder's own entries only; its name in the parent still waits for a sync of the
    // parent.
    nodes_[it->second].synced = nodes_[it->second].log.size();
  }
}

void DurableTree::addTo(Tree& tree, const std::string& prefix, std::size_t folder,
                        const std::vector<std::size_t>& kept) const {
  std::map<std::string, std::size_t> entries = nodes_[folder].start;
  // `kept` is indexed by node, and its number is how many records, from the oldest on, are
  // replayed over the starting entries.
  for (std::size_t i = 0; i < kept[folder]; ++i) {
    for (const auto& [name, id] : nodes_[folder].log[i]) {
      if (id) {
        entries[name] = *id;
      } else {
        entries.erase(name);
      }
    }
  }
  for (const auto& [name, id] : entries) {
    if (nodes_[id].folder) {
      tree[prefix + name + "/"] = "";
      addTo(tree, prefix + name + "/", id, kept);
    } else {
      tree[prefix + name] = nodes_[id].content;
    }
  }
}

Tree DurableTree::treeWith(const std::vector<std::size_t>& kept) const {
  Tree tree;
  addTo(tree, "", 0, kept);
  return tree;
}

Tree DurableTree::worstCase() const {
  std::vector<std::size_t> kept;
  for (const Node& node : nodes_) kept.push_back(node.synced);
  return treeWith(kept);
}

std::set<Tree> DurableTree::crashStates() const {
  std::vector<std::size_t> none;
  std::vector<std::size_t> all;
  for (const Node& node : nodes_) {
    none.push_back(node.synced);
    all.push_back(node.log.size());
  }
  std::set<Tree> states{treeWith(none), treeWith(all)};
  for (std::size_t folder = 0; folder < nodes_.size(); ++folder) {
    // With 1 of 3 records synced, k runs over 1, 2 and 3, each tried against both backgrounds.
    // Files have empty logs and only repeat the first two states, which the set drops.
    for (std::size_t k = none[folder]; k <= all[folder]; ++k) {
      for (std::vector<std::size_t> kept : {none, all}) {
        kept[folder] = k;
        states.insert(treeWith(kept));
      }
    }
  }
  return states;
}

}  // namespace vh::test
