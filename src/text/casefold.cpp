// Comparison of UTF-8 texts under Unicode simple case folding.
#include <algorithm>

#include "text/casefold_table.h"
#include "text/text.h"
#include "text/utf8.h"

namespace vh::text {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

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

std::string foldKey(std::string_view s) {
  std::string key;
  key.reserve(s.size());
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.front());
    if (c < 0x80) {
      key += static_cast<char>(simpleFold(c));
      s.remove_prefix(1);
      continue;
    }
    // A stray byte stays itself. The key still decodes into the same steps:
    // a folded code point starts with a lead byte, which never continues a
    // stray one.
    const detail::Decoded d = detail::decodeUtf8(s);
    if (d.valid) {
      appendUtf8(key, simpleFold(d.value));
    } else {
      key += s.front();
    }
    s.remove_prefix(d.size);
  }
  return key;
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
