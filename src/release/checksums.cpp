/*
 * Hashes the files in name order and joins the lines into one text; it sorts pointers, so the
 * caller's list keeps its order, and the first failed digest ends the work.
 */
#include "release/checksums.h"

#include <algorithm>

#include "payload/digest.h"

namespace vh::release {

Result<std::string> sha256Sums(const std::vector<release::PayloadFile>& files) {
  std::vector<const release::PayloadFile*> sorted;
  for (const auto& f : files) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::string text;
  for (const auto* f : sorted) {
    auto digest = payload::sha(f->content);
    if (!digest) return digest.error();
    text += *digest + "  " + f->name + "\n";
  }
  return text;
}

}  // namespace vh::release
