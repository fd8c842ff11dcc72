// Strict UTF-8 decoding shared by the text rules.
#pragma once

#include <cstddef>
#include <string_view>

namespace vh::text::detail {

/// One decoded step: a code point, or a single byte that is not valid UTF-8.
struct Decoded {
  char32_t value;    ///< The code point, or the stray byte's value.
  std::size_t size;  ///< Bytes consumed (1 for a stray byte).
  bool valid;        ///< Whether `value` is a code point.
};

/// Decodes the sequence at the start of a non-empty `s`. Overlong forms,
/// surrogates, values above U+10FFFF, bad or missing continuation bytes
/// make the first byte a stray byte.
inline Decoded decodeUtf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1, true};
  const Decoded stray{b0, 1, false};
  std::size_t size = 0;
  char32_t min = 0;
  char32_t c = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    size = 2, min = 0x80, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    size = 3, min = 0x800, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    size = 4, min = 0x10000, c = b0 & 0x07;
  } else {
    return stray;
  }
  if (s.size() < size) return stray;
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return stray;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return stray;
  return {c, size, true};
}

}  // namespace vh::text::detail
