#include "release/checksums.h"

#include <algorithm>

#include "release/sha256_hex.h"

namespace vh::release {

std::string sha256Sums(const std::vector<release::PayloadFile>& files) {
  std::vector<const release::PayloadFile*> sorted;
  for (const auto& f : files) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::string text;
  for (const auto* f : sorted) text += release::sha256Hex(f->content) + "  " + f->name + "\n";
  return text;
}

}  // namespace vh::release
