/*
 * Builds the two-space text that sha256sum reads, sorting pointers by name so that contents aren't
 * copied and distinct names give the same text in whatever order they came.
 */
#include "checksums.h"

#include <algorithm>

#include "sha256_hex.h"

namespace vh::release {

std::string sha256Sums(const std::vector<mkpayload::PayloadFile>& files) {
  std::vector<const mkpayload::PayloadFile*> sorted;
  for (const auto& f : files) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->name < b->name; });
  std::string text;
  for (const auto* f : sorted) text += mkpayload::sha256Hex(f->content) + "  " + f->name + "\n";
  return text;
}

}  // namespace vh::release
