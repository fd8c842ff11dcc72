// Trimming of Unicode white space.
#include "text/text.h"
#include "text/utf8.h"

namespace vh::text {

namespace {

// The White_Space property of the Unicode Character Database.
bool isSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The size of the white-space character that ends `s`, or 0. Every white-space
// character is one to three bytes long, and its lead byte can't be the
// continuation of a longer sequence, so a valid tail is a whole character.
std::size_t trailingSpace(std::string_view s) {
  for (std::size_t size = 1; size <= 3 && size <= s.size(); ++size) {
    const detail::Decoded d = detail::decodeUtf8(s.substr(s.size() - size));
    if (d.size == size && d.valid) return isSpace(d.value) ? size : 0;
  }
  return 0;
}

}  // namespace

std::string_view trimSpace(std::string_view s) {
  while (!s.empty()) {
    const detail::Decoded d = detail::decodeUtf8(s);
    if (!d.valid || !isSpace(d.value)) break;
    s.remove_prefix(d.size);
  }
  while (const std::size_t size = trailingSpace(s)) s.remove_suffix(size);
  return s;
}

}  // namespace vh::text
