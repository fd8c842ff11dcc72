/*
 * Makes, reads, writes and compares real folder trees as maps from relative path to content.
 * readTree marks a folder with a trailing "/" and a link with "@", so the kind of an entry is part
 * of its key and describeDifference reports a changed kind as one missing and one extra name.
 */
#include "tree.h"

#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace vh::test {

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    path_ = fs::temp_directory_path() / ("vh-test-" + std::to_string(random()));
    // create_directory returns false when the name is already taken, so the loop draws another
    // number.
    if (fs::create_directory(path_) || attempt > 100) break;
  }
}

TempDir::~TempDir() {
  // A destructor must not throw, so the file system calls below report into this unread code.
  std::error_code ignored;
  // Tests may leave read-only files behind; make everything removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Setting permissions follows links and would change the target, perhaps outside this folder.
    if (!it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

std::string readFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened yields "", just like an empty one.
  content << in.rdbuf();
  return content.str();
}

void writeFileText(const fs::path& path, const std::string& content) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

Tree readTree(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    // Lexically: a link is named by its own place, not by where it leads.
    std::string relative = it->path().lexically_relative(root).generic_string();
    // Tested before is_directory, which follows links and would record a link to a folder as a
    // folder.
    if (it->is_symlink()) {
      tree[relative + "@"] = fs::read_symlink(it->path()).generic_string();
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      tree[relative + "/"] = "";
    } else {
      tree[relative] = readFileText(it->path());
    }
  }
  return tree;
}

void writeTree(const fs::path& root, const Tree& tree) {
  for (const auto& [name, content] : tree) {
    if (!name.empty() && name.back() == '/') {
      fs::create_directories(root / name);
    } else {
      writeFileText(root / name, content);
    }
  }
}

void copyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Expected {a:1, b:2} against actual {b:3, c:4} reports a missing, b differing and c extra; equal
// trees give "".
std::string describeDifference(const Tree& expected, const Tree& actual) {
  std::string out;
  for (const auto& [name, content] : expected) {
    auto it = actual.find(name);
    if (it == actual.end()) {
      out += "  missing: " + name + "\n";
    } else if (it->second != content) {
      out += "  differs: " + name + "\n";
    }
  }
  for (const auto& [name, content] : actual) {
    if (expected.count(name) == 0) out += "  extra:   " + name + "\n";
  }
  return out;
}

fs::path sampleDir() { return fs::path(VHPATCH_SOURCE_DIR) / "tests/fixtures/sample"; }

}  // namespace vh::test
