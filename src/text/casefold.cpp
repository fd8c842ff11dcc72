// Comparison of UTF-8 texts under Unicode simple case folding.
#include <algorithm>

#include "text/casefold_table.h"
#include "text/text.h"
#include "text/utf8.h"

namespace vh::text {

char32_t simpleFold(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
  const auto runs = detail::foldRuns();
  // The last run that starts at or before c is the only one that can hold it.
  auto it = std::upper_bound(runs.begin(), runs.end(), c,
                             [](char32_t v, const detail::FoldRun& r) { return v < r.first; });
  if (it == runs.begin()) return c;
  --it;
  if (c > it->last || (c - it->first) % it->stride != 0) return c;
  return static_cast<char32_t>(static_cast<std::int32_t>(c) + it->delta);
}

bool equalFold(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const unsigned char ca = static_cast<unsigned char>(a.front());
    const unsigned char cb = static_cast<unsigned char>(b.front());
    if (ca < 0x80 && cb < 0x80) {
      if (ca != cb && simpleFold(ca) != simpleFold(cb)) return false;
      a.remove_prefix(1);
      b.remove_prefix(1);
      continue;
    }
    const detail::Decoded da = detail::decodeUtf8(a);
    const detail::Decoded db = detail::decodeUtf8(b);
    if (da.valid != db.valid) return false;
    if (da.valid ? simpleFold(da.value) != simpleFold(db.value) : da.value != db.value) {
      return false;
    }
    a.remove_prefix(da.size);
    b.remove_prefix(db.size);
  }
  return a.empty() && b.empty();
}

}  // namespace vh::text
