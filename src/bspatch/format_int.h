// The patch format's integer: 8 bytes, little-endian, the magnitude in the
// low 63 bits and the sign in the top bit.
#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace vh {

/// Decodes the integer at p (8 bytes). A negative zero is zero.
inline std::int64_t readFormatInt(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  auto magnitude = static_cast<std::int64_t>(v & 0x7fffffffffffffffu);
  return (v >> 63) ? -magnitude : magnitude;
}

/// Appends the 8 bytes of an integer.
inline void appendFormatInt(Bytes& out, std::int64_t value) {
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    auto byte = static_cast<std::uint8_t>(magnitude >> (8 * i));
    if (i == 7 && value < 0) byte |= 0x80;
    out.push_back(byte);
  }
}

}  // namespace vh
