#include "release/name_key.h"

#include "text/text.h"
#include "text/utf8.h"

namespace vh::release {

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

std::string nameKey(platform::PathStyle style, std::string_view path) {
  if (style == platform::PathStyle::Posix) return std::string(path);
  std::string key;
  while (!path.empty()) {
    const text::detail::Decoded d = text::detail::decodeUtf8(path);
    // A byte that is not UTF-8 stays itself, as text::equalFold keeps it.
    if (d.valid) {
      appendUtf8(key, text::simpleFold(d.value));
    } else {
      key += path[0];
    }
    path.remove_prefix(d.size);
  }
  return key;
}

}  // namespace vh::release
