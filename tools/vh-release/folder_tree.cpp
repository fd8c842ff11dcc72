/*
 * Compares two folders by turning each into a sorted list of relative paths, and reads file
 * contents only once the lists agree. Listing and copying treat a link as an entry of its own and
 * don't go through it. A difference between folders is a successful result; errors are kept for
 * what can't be listed or read.
 */
#include "folder_tree.h"

#include <algorithm>
#include <fstream>

namespace vh::release {

namespace fs = std::filesystem;

Result<std::vector<std::string>> listTree(const fs::path& root) {
  std::vector<std::string> entries;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string rel = it->path().lexically_relative(root).generic_string();
    // is_directory looks through a link, so the second test keeps a link to a folder from getting
    // the slash.
    if (it->is_directory(ec) && !it->is_symlink(ec)) rel += '/';
    entries.push_back(std::move(rel));
  }
  if (ec) return Error{"list " + root.string() + ": " + ec.message()};
  std::sort(entries.begin(), entries.end());
  return entries;
}

Status copyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return Error{"copy " + from.string() + " " + to.string() + ": " + ec.message()};
  return {};
}

Result<bool> sameContent(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  auto sizeA = fs::file_size(a, ec);
  if (ec) return Error{"read " + a.string() + ": " + ec.message()};
  auto sizeB = fs::file_size(b, ec);
  if (ec) return Error{"read " + b.string() + ": " + ec.message()};
  // Different sizes settle the answer without reading either file.
  if (sizeA != sizeB) return false;
  std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
  if (!inA) return Error{"open " + a.string() + ": cannot open"};
  if (!inB) return Error{"open " + b.string() + ": cannot open"};
  std::vector<char> bufA(1 << 20), bufB(1 << 20);
  for (;;) {
    inA.read(bufA.data(), static_cast<std::streamsize>(bufA.size()));
    inB.read(bufB.data(), static_cast<std::streamsize>(bufB.size()));
    std::streamsize n = inA.gcount();
    // Both reads ask for the same amount, so unequal counts mean that one file ended sooner. Two
    // zero counts mean that both ended with no difference found.
    if (n != inB.gcount()) return false;
    if (n == 0) return true;
    if (!std::equal(bufA.begin(), bufA.begin() + n, bufB.begin())) return false;
  }
}

Result<std::string> treeDifference(const fs::path& expected, const fs::path& actual) {
  auto want = listTree(expected);
  if (!want) return want.error();
  auto have = listTree(actual);
  if (!have) return have.error();
  std::vector<std::string> missing, added;
  // set_difference needs both lists sorted, as listTree leaves them. A folder "x/" replaced by a
  // file "x" is reported as "x/ is missing".
  std::set_difference(want->begin(), want->end(), have->begin(), have->end(),
                      std::back_inserter(missing));
  if (!missing.empty()) return missing.front() + " is missing";
  std::set_difference(have->begin(), have->end(), want->begin(), want->end(),
                      std::back_inserter(added));
  if (!added.empty()) return added.front() + " was added";
  // Both lists are equal by now, so each path in want was also found under actual.
  for (const std::string& rel : *want) {
    if (rel.back() == '/') continue;
    std::error_code ec;
    if (fs::is_symlink(expected / rel, ec)) continue;
    auto same = sameContent(expected / rel, actual / rel);
    if (!same) return same.error();
    if (!*same) return rel + " differs";
  }
  return std::string();
}

}  // namespace vh::release
